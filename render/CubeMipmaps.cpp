// The mipmaps of a cube map built on the CPU (see the header for when).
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

void BuildCubeMipmapsOnCpu(GLuint cubeMap, int side) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    // Level 0 in one buffer, each smaller level in the other in turn. Read and
    // written as RGBA, the layout the driver keeps RGB texels in (alpha 255),
    // so nothing is converted on the way and the loop runs on whole texels.
    std::vector<std::uint8_t> a(std::size_t(side) * std::size_t(side) * 4), b(a.size() / 4);
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
        std::uint8_t* from = a.data();
        std::uint8_t* to = b.data();
        for (int n = side, mip = 1; n > 1; n /= 2, ++mip) {
            HalveRgba(from, n, to);
            glTexSubImage2D(target, mip, 0, 0, n / 2, n / 2, GL_RGBA, GL_UNSIGNED_BYTE, to);
            std::swap(from, to);
        }
    }
    glPopClientAttrib();
}
