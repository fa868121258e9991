/*
 * Computes the reflected CRC-32 (polynomial 0xEDB88320) bit by bit; passing an earlier result as
 * crc continues it.
 */
#include "Crc32.h"

namespace ecu {

uint32_t Crc32::of(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace ecu
