// The city map reader: any text is a map or at most 20 error lines, each naming where.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/city/CityMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    auto map = cr::ParseCityMap(text, "fuzz.map", &errors);
    if (map) {
        for (const auto& row : map->rows)
            if (int(row.size()) != map->width()) std::abort();  // a ragged grid is refused
        for (int r = -1; r <= map->height(); ++r)
            for (int c = -1; c <= map->width(); ++c) (void)map->At(c, r);
    } else {
        if (errors.empty() || errors.size() > 20) std::abort();
        for (const auto& e : errors)
            if (e.rfind("city: fuzz.map", 0) != 0) std::abort();
    }
    return 0;
}
