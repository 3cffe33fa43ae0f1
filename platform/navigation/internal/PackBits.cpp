/*
 * Packs bytes into literal and run packets and unpacks them again. The compressor scans for runs
 * and lets other bytes pile up until a run or the end of input flushes them; the decompressor
 * follows the control bytes. Both check the output capacity before writing a packet and return a
 * failure status instead of overrunning.
 */
#include "platform/navigation/internal/PackBits.h"

// Each packet starts with a control byte c: c < 128 copies the next c + 1 bytes as they are;
// c >= 128 repeats the next byte c - 125 times (3..130). Runs shorter than 3 stay literal.

namespace cr::nav {
namespace {
constexpr int kMaxLiteral = 128;
constexpr int kMinRun = 3;
constexpr int kMaxRun = 130;
}  // namespace

int PackBitsCompressor::maxCompressedSize(const int bufferSize) {
    // One control byte for each started block of 128, plus one spare: 300 bytes need room for 304.
    return bufferSize + (bufferSize + kMaxLiteral - 1) / kMaxLiteral + 1;
}

dtStatus PackBitsCompressor::compress(const unsigned char* in, const int size, unsigned char* out,
                                      const int capacity, int* outSize) {
    int o = 0, i = 0;
    int literalStart = 0;
    auto flushLiterals = [&](int upTo) -> bool {
        // Long literals are split: 200 bytes become packets of 128 and 72, with control bytes 127
        // and 71.
        while (literalStart < upTo) {
            int n = upTo - literalStart;
            if (n > kMaxLiteral) n = kMaxLiteral;
            if (o + 1 + n > capacity) return false;
            out[o++] = static_cast<unsigned char>(n - 1);
            for (int k = 0; k < n; ++k) out[o++] = in[literalStart + k];
            literalStart += n;
        }
        return true;
    };
    while (i < size) {
        int run = 1;
        while (i + run < size && run < kMaxRun && in[i + run] == in[i]) ++run;
        if (run >= kMinRun) {
            if (!flushLiterals(i) || o + 2 > capacity) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            // A run of 4 is written as control byte 129, so AAAABC packs to 129 A 1 B C.
            out[o++] = static_cast<unsigned char>(run + 125);
            out[o++] = in[i];
            i += run;
            literalStart = i;
        } else {
            // literalStart stays behind, so these one or two bytes join the pending literal.
            i += run;
        }
    }
    if (!flushLiterals(size)) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *outSize = o;
    return DT_SUCCESS;
}

dtStatus PackBitsCompressor::decompress(const unsigned char* in, const int size, unsigned char* out,
                                        const int capacity, int* outSize) {
    int i = 0, o = 0;
    while (i < size) {
        int c = in[i++];
        if (c < 128) {
            int n = c + 1;
            // Both ends are checked before copying, so a truncated packet fails without reading
            // past the input.
            if (i + n > size || o + n > capacity) return DT_FAILURE | DT_INVALID_PARAM;
            for (int k = 0; k < n; ++k) out[o++] = in[i++];
        } else {
            int n = c - 125;
            if (i >= size || o + n > capacity) return DT_FAILURE | DT_INVALID_PARAM;
            unsigned char v = in[i++];
            for (int k = 0; k < n; ++k) out[o++] = v;
        }
    }
    *outSize = o;
    return DT_SUCCESS;
}

}  // namespace cr::nav
