#pragma once
// The general [MS-NRBF] decoder: any message whose arrays have a single
// dimension becomes a Graph. Built for bytes from disk that may be damaged
// or crafted: it never reads past the end, never allocates more than the
// remaining bytes can justify, and refuses unknown records, dangling
// references, cycles and deep nesting with a message saying what and where.
// No engine dependencies, so the fuzzer builds it alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/NrbfGraph.h"

namespace nrbf {

class NrbfDecoder {
public:
    /// Records nested inside one another's values (inline structs, arrays).
    static constexpr int maxNesting = 16;
    /// Longest chain of objects from any object through its references.
    static constexpr int maxDepth = 32;
    /// Array elements in one message, counting those of null runs.
    static constexpr size_t maxElements = size_t(1) << 20;

    /// Decodes one message from the start of `bytes` into `graph`; bytes
    /// after the message end are ignored. False with `error` set on failure.
    static bool Decode(std::span<const uint8_t> bytes, Graph& graph, std::string& error);
};

}  // namespace nrbf
