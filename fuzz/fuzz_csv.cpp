// Reads any bytes as CSV; what reads back must write and read again to the same fields.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tq::TCsvTable table;
    try {
        // Only a TCsvError counts as rejected input; any other exception escapes to the fuzzer as
        // a finding.
        table = tq::ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const tq::TCsvError&) {
        return 0;
    }
    tq::TCsvRows rows;
    for (const tq::TCsvRow& row : table.Rows) rows.push_back(row.Fields);
    // The rows are rewritten and reread with the separator found on the first read, so fields
    // split the same way both times.
    const tq::TCsvTable again = tq::ReadCsv(tq::WriteCsv(rows, {table.Separator, true}), table.Separator);
    // A std::abort makes libFuzzer keep the input as a finding.
    if (again.Rows.size() != rows.size()) std::abort();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (again.Rows[r].Fields.size() != rows[r].size()) std::abort();
        // Each field is compared only after UnquoteSpreadsheetText, not as the raw text read back.
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (tq::UnquoteSpreadsheetText(again.Rows[r].Fields[c]) != rows[r][c]) std::abort();
    }
    return 0;
}
