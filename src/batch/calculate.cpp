#include "batch/calculate.h"

#include <algorithm>
#include <utility>

#include "batch/csv.h"
#include "core/limits.h"
#include "core/display_units.h"

namespace nimbaris::batch {

namespace {

// The screen's pressure refusal names its own keys (P) and (E); a row's
// pressure comes from its P column or from --pressure and --elevation.
core::RefusalLines batch_refusal(const core::RefusalLines& refusal, const RowInputs& row, const UnitSet& p)
{
    core::RefusalLines pressure = core::check_pressure(row.kpa, {p.cv, p.lb}).lines;
    if (pressure.empty())
        return refusal;
    pressure.resize(1);
    pressure.push_back(row.pressure_from_row ? "     THE P COLUMN TAKES " + pressure_range(p)
                                             : "     GIVE --pressure OR --elevation: " + pressure_range(p));
    return pressure;
}

// The output value (an index in RecordValues) that shows field F, if any.
std::size_t shown_at(Field f)
{
    switch (f) {
    case Field::TDB: return COL_TDB - 1;
    case Field::TWB: return COL_TWB - 1;
    case Field::TDP: return COL_TDP - 1;
    case Field::P: return COL_P - 1;
    case Field::HMR: return COL_HMR - 1;
    case Field::PHI: return COL_PHI - 1;
    case Field::VOL: return COL_VOL - 1;
    case Field::ENTH: return COL_ENTH - 1;
    case Field::PV: return 13;
    case Field::OPTION:
    case Field::ELEV: break;
    }
    return RECORD_VALUES;
}

}  // namespace

std::string pressure_range(const UnitSet& units)
{
    std::string top;
    append_number(top, pressure_to_display(PRESSURE_MAX_KPA, units.cv), {}, 6);
    return "0 < P <= " + top + " " + unit_name(units, Quantity::Pressure);
}

std::string join_lines(const core::RefusalLines& lines) { return core::join_lines(lines); }

RowCalculator::RowCalculator(const Layout& layout, const OutputFormat& format)
    : layout_(layout), output_(format)
{
}

void RowCalculator::calculate(std::string_view record, RowResult& result, long lines)
{
    result.status = Status::refused;
    result.message.clear();

    if (!split_record(record, fields_, layout_.dialect.delimiter)) {
        result.option = 0;
        result.message = "*** UNCLOSED QUOTE IN THE RECORD ***";
        if (lines > 1)
            result.message += " / ITS QUOTED FIELD TAKES IN THE " + std::to_string(lines - 1) +
                              " LINES TO THE END OF THE INPUT";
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
    const Outcome out = core::calculate_values(core::entry_at_kpa(inputs_.option, inputs_.kpa), inputs_.first,
                                        inputs_.second, {p.cv, p.lb}, {a.cv, a.lb}, {b.cv, b.lb});

    std::string warned;
    for (const Warning& w : out.warnings)
        warned += (warned.empty() ? "" : " / ") + w.message;
    if (!out.has_state()) {
        core::RefusalLines lines = batch_refusal(out.refusal.lines, inputs_, p);
        // Loggers write relative humidity in percent; a column that does not
        // say so is read as a fraction, and 48.5 then has no state at all.
        if (out.refusal.reason == Reason::relative_humidity_out_of_range && inputs_.option == 2 &&
            layout_.phi_divisor == 1.0 && inputs_.second > 1.0 && inputs_.second <= 100.0)
            lines.push_back("     A RELATIVE HUMIDITY IN PERCENT NEEDS [%] IN ITS COLUMN NAME, FOR EXAMPLE RH[%]");
        result.message = join_lines(lines);
        if (!warned.empty())
            result.message += " / " + warned;
        return;
    }
    result.props = record_values(out.state, inputs_.kpa);
    // The typed inputs, to be written back to the digits they were typed with.
    const auto echo = [&](Field f, int at) -> EchoedInput {
        if (at < 0 || static_cast<std::size_t>(at) >= fields_.size())
            return {};
        const std::optional<double> typed = parse_number(fields_[at], layout_.dialect.decimal_comma);
        if (!typed)
            return {};
        return EchoedInput{shown_at(f), *typed, &layout_.unit(f).cv, f == Field::PHI ? layout_.phi_divisor : 1.0};
    };
    result.echoes = {echo(pair[0], inputs_.first_at), echo(pair[1], inputs_.second_at),
                     echo(Field::P, inputs_.p_at)};
    result.status = out.status;
    result.message = std::move(warned);
}

Status RowCalculator::process(long line, long last_line, std::string_view record, std::string& out)
{
    calculate(record, result_, last_line - line + 1);
    append_record(out, layout_.kept, fields_, line, result_.status, result_.option,
                  result_.status == Status::refused ? nullptr : result_.props.data(), result_.message,
                  output_, result_.status == Status::refused ? std::span<const EchoedInput>{} : result_.echoes);
    return result_.status;
}

}  // namespace nimbaris::batch
