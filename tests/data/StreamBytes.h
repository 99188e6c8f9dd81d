#pragma once
// Hand assembly of stream bytes for tests, in the format's little-endian form.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct StreamBytes {
    std::vector<uint8_t> b;

    StreamBytes& u8(std::initializer_list<int> values) {
        for (int v : values) b.push_back(uint8_t(v));
        return *this;
    }
    StreamBytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    StreamBytes& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    // Strings shorter than 128 bytes: one length byte.
    StreamBytes& str(const std::string& s) {
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    StreamBytes& header(int32_t root = 1) { return u8({0}).i32(root).i32(-1).i32(1).i32(0); }
    StreamBytes& library(int32_t id, const std::string& name) { return u8({12}).i32(id).str(name); }
};
