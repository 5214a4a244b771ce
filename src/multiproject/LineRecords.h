#pragma once
// Reading a single table line, as the multi-project window edits one station line at a time: the
// line goes through its file's layout, and the conversion of its record into a station is the
// layout's own check.

#include "core/TextTable.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nebw {

// A layout check that passes the records `convert` takes without an invalid_argument.
template <typename Convert>
std::function<bool(const TableRecord&)> ConvertsWithoutError(Convert convert) {
    return [convert](const TableRecord& r) {
        try {
            (void)convert(r);
        } catch (const std::invalid_argument&) {
            return false;
        }
        return true;
    };
}

// The record of one line read through `layout` without its check (the caller converts the record,
// which is the check); nothing when the line is damaged or holds no record.
inline std::optional<TableRecord> ReadOneLine(std::string_view line, TableLayout layout, const std::string& path) {
    layout.check = nullptr;
    TableRead read = ReadTableBytes(line, layout, path);
    if (read.Refused() || read.damaged.Any() || read.records.size() != 1) return std::nullopt;
    return std::move(read.records.front());
}

}  // namespace nebw
