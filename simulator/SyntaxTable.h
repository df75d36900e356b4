#pragma once
// Lookups in the tables of named modes that the control-line parsers keep: each row has a
// `name` typed by users (any letter case) and a `kind` the program works with.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "simulator/Text.h"

namespace torvek::sim {

template <typename Row, std::size_t N>
const Row* findByName(const std::array<Row, N>& table, std::string_view name) {
    for (const auto& row : table) {
        if (equalsIgnoringCase(row.name, name)) return &row;
    }
    return nullptr;
}

// The first row when no row has the kind, so a table without it still describes something.
template <typename Row, std::size_t N, typename Kind>
const Row& findByKind(const std::array<Row, N>& table, Kind kind) {
    for (const auto& row : table) {
        if (row.kind == kind) return row;
    }
    return table.front();
}

// Every row's name, each after one blank, for the "known:" list of an error.
template <typename Row, std::size_t N>
std::string namesOf(const std::array<Row, N>& table) {
    std::string names;
    for (const auto& row : table)
        names += ' ' + std::string(row.name);
    return names;
}

}  // namespace torvek::sim
