// SPDX-License-Identifier: MIT
// libFuzzer target of the store file's parser and writer: any input must parse, and keep the
// round-trip property of regfile_round_trip.h.
#include "regfile_round_trip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault =
        regfileRoundTripFault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "regfile round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
