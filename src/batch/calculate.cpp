#include "batch/calculate.h"

#include <utility>

#include "batch/csv.h"

namespace nimbaris::batch {

std::string join_lines(const core::RefusalLines& lines) { return core::join_lines(lines); }

RowCalculator::RowCalculator(const Layout& layout, const UnitSet& output_units)
    : layout_(layout), output_(output_units)
{
}

void RowCalculator::calculate(std::string_view record, RowResult& result)
{
    result.status = Status::Refused;
    result.message.clear();

    if (!split_record(record, fields_)) {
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
    const Outcome out = core::calculate(core::entry_at_kpa(inputs_.option, inputs_.kpa), inputs_.first,
                                        inputs_.second, {p.cv, p.lb}, {a.cv, a.lb}, {b.cv, b.lb});

    std::string warned;
    for (const Warning& w : out.warnings)
        warned += (warned.empty() ? "" : " / ") + w.message;
    if (!out.ok()) {
        result.message = out.refusal.message;
        if (!warned.empty())
            result.message += " / " + warned;
        return;
    }
    const PropertyRow row = property_row(out.state, inputs_.kpa);
    for (int col = 1; col <= 11; ++col)
        result.props[col - 1] = row[col - 1];
    result.status = warned.empty() ? Status::Ok : Status::Warning;
    result.message = std::move(warned);
}

Status RowCalculator::process(long line, std::string_view record, std::string& out)
{
    calculate(record, result_);
    append_record(out, line, result_.status, result_.option,
                  result_.status == Status::Refused ? nullptr : result_.props.data(), result_.message,
                  output_);
    return result_.status;
}

}  // namespace nimbaris::batch
