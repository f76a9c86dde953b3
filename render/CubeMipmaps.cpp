// The mipmaps of a cube map's faces built on the CPU (see the header for when).
#include "render/CubeMipmaps.h"

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

void HalveRgba(const std::uint8_t* src, int side, std::uint8_t* dst) {
    assert(side >= 2 && (side & (side - 1)) == 0);
    const std::size_t rowBytes = std::size_t(side) * 4;
    const int half = side / 2;
    for (int y = 0; y < half; ++y) {
        const std::uint8_t* top = src + std::size_t(2 * y) * rowBytes;
        const std::uint8_t* bottom = top + rowBytes;
        std::uint8_t* out = dst + std::size_t(y) * std::size_t(half) * 4;
        for (int x = 0; x < half; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int i = 8 * x + c;
                const int upper = (top[i] + top[i + 4] + 1) >> 1;
                const int lower = (bottom[i] + bottom[i + 4] + 1) >> 1;
                out[4 * x + c] = std::uint8_t((upper + lower + 1) >> 1);
            }
        }
    }
}

void WriteFaceMipmapsOnCpu(GLenum target, int side, const std::uint8_t* level0) {
    if (side < 2) {
        return;
    }
    std::vector<std::uint8_t> a(std::size_t(side) * std::size_t(side)), b(a.size() / 4);
    const std::uint8_t* from = level0;
    std::uint8_t* to = a.data();
    std::uint8_t* spare = b.data();
    for (int n = side, mip = 1; n > 1; n /= 2, ++mip) {
        HalveRgba(from, n, to);
        glTexSubImage2D(target, mip, 0, 0, n / 2, n / 2, GL_RGBA, GL_UNSIGNED_BYTE, to);
        from = to;
        std::swap(to, spare);
    }
}
