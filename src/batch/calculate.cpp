#include "batch/calculate.h"

#include <algorithm>
#include <utility>

#include "batch/csv.h"
#include "screens/unit_conversions.h"

namespace nimbaris::batch {

namespace {

std::string_view trim(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The screen's pressure refusal names its own keys (P) and (E); a row's
// pressure comes from its P column or from --pressure and --elevation.
Refusal batch_refusal(const Refusal& refusal, const RowInputs& row, const UnitSet& p)
{
    Refusal pressure = check_pressure(row.kpa, {p.cv, p.lb});
    if (pressure.empty())
        return refusal;
    pressure.resize(1);
    pressure.push_back(row.pressure_from_row ? "     THE P COLUMN TAKES " + pressure_range(p)
                                             : "     GIVE --pressure OR --elevation: " + pressure_range(p));
    return pressure;
}

// Relative humidity beyond which a state is fog: above 1 by more than the
// solvers leave on saturated air.
constexpr double FOG_PHI = 1.0 + 1e-6;

}  // namespace

std::string pressure_range(const UnitSet& units)
{
    std::string top;
    append_number(top, pressure_to_display(PRESSURE_MAX_KPA, units.cv), {}, 6);
    return "0 < P <= " + top + " " + unit_name(units, Quantity::Pressure);
}

std::string join_lines(const Refusal& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        const std::string_view t = trim(line);
        if (t.empty())
            continue;
        if (!out.empty())
            out += " / ";
        out += t;
    }
    return out;
}

RowCalculator::RowCalculator(const Layout& layout, const OutputFormat& format)
    : layout_(layout), output_(format)
{
    // Each distinct message once per row, in the order first given: a solver
    // that warns at every step (or a formulation called by every step) would
    // otherwise fill the field with copies.
    previous_ = set_warning_sink([this](const SolverWarning& w) {
        if (std::find(warnings_.begin(), warnings_.end(), w.message) == warnings_.end())
            warnings_.emplace_back(w.message);
    });
}

RowCalculator::~RowCalculator() { set_warning_sink(std::move(previous_)); }

void RowCalculator::calculate(std::string_view record, RowResult& result)
{
    result.status = Status::Refused;
    result.message.clear();
    warnings_.clear();

    if (!split_record(record, fields_, layout_.dialect.delimiter)) {
        result.option = 0;
        result.message = "*** UNCLOSED QUOTE IN THE RECORD ***";
        return;
    }
    read_row(layout_, fields_, inputs_);
    result.option = inputs_.option;
    if (!inputs_.refusal.empty()) {
        result.message = join_lines(inputs_.refusal);
        return;
    }

    const std::array<Field, 2> pair = option_fields(inputs_.option);
    const UnitSet& p = layout_.unit(Field::P);
    const UnitSet& a = layout_.unit(pair[0]);
    const UnitSet& b = layout_.unit(pair[1]);
    const Refusal refusal = calculate_point(inputs_.option, inputs_.kpa, inputs_.first, inputs_.second,
                                            {p.cv, p.lb}, {a.cv, a.lb}, {b.cv, b.lb});

    std::string warned;
    for (const std::string& w : warnings_)
        warned += (warned.empty() ? "" : " / ") + w;
    if (!refusal.empty()) {
        result.message = join_lines(batch_refusal(refusal, inputs_, p));
        if (!warned.empty())
            result.message += " / " + warned;
        return;
    }
    for (int col = 1; col <= 11; ++col)
        result.props[col - 1] = PROPS(1, col);
    if (!warned.empty())
        result.status = Status::Warning;
    else
        result.status = PROPS(1, COL_PHI) > FOG_PHI ? Status::Fog : Status::Ok;
    result.message = std::move(warned);
}

Status RowCalculator::process(long line, std::string_view record, std::string& out)
{
    calculate(record, result_);
    append_record(out, layout_.kept, fields_, line, result_.status, result_.option,
                  result_.status == Status::Refused ? nullptr : result_.props.data(), result_.message,
                  output_);
    return result_.status;
}

}  // namespace nimbaris::batch
