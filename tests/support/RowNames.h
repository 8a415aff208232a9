#pragma once

#include <ostream>
#include <string>

// Rows of a case table show as their names, in the test list and in failure reports. A test file brings
// PrintTo into its own namespace with `using rows::PrintTo;`, where GoogleTest looks for it.
namespace rows
{

template <typename Row>
requires requires(const Row& row)
{
    row.name;
}
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Rows of one text and no name show as that text, quoted, so that blanks can be seen.
template <typename Row>
requires(
    requires(const Row& row) { row.text; } && !requires(const Row& row) { row.name; }) void PrintTo(const Row& row,
    std::ostream* out)
{
    *out << '"' << row.text << '"';
}

// The name suffix of a row's test, for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

} // namespace rows
