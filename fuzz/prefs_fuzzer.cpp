// libFuzzer target: the preferences file's reader over arbitrary bytes.
// Besides the sanitizers (a deep nesting must cost no stack) it checks that a
// refusal says why and that whatever is accepted is written and read back
// unchanged.

#include <cstdlib>
#include <span>
#include <string>

#include "core/platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto values = Preferences::Parse(std::span<const uint8_t>(data, size), &error);
    if (!values) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string text = Preferences::Format(*values);
    const auto again = Preferences::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                                    text.size()),
                                          &error);
    if (!again || *again != *values) std::abort();
    return 0;
}
