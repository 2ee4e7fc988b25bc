/*
 * Decodes four symbols at a time through a table built at compile time, packing them into 24 bits
 * and writing one to three bytes. The first violation ends decoding with an error text, so no
 * partial output is returned.
 */
#include "StrictBase64.h"

#include <array>

namespace mossle {

namespace {

constexpr std::array<int, 256> makeTable() {
    std::array<int, 256> table{};
    // -1 marks a byte outside the alphabet. '=' has it too, so the decoder must handle padding
    // before it looks at the table.
    for (auto& v : table) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr auto kTable = makeTable();

std::string invalidSymbol(unsigned char c, std::size_t offset) {
    return "无效的base64字符 " + std::to_string(static_cast<int>(c)) + "，位置 " + std::to_string(offset);
}

}  // namespace

Result<std::string> decodeStrictBase64(std::string_view text) {
    if (text.size() % 4 != 0) return fail("base64长度无效：" + std::to_string(text.size()));
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            // Without the unsigned conversion, bytes above 127 could become negative table
            // indexes.
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c == '=') {
                // Padding may only close the last group, in its last one or two places.
                if (!last || k < 2) return fail(invalidSymbol(c, i + k));
                ++padding;
                values[k] = 0;
                continue;
            }
            // The padding test refuses a symbol that follows '=', as in "QQ=A".
            if (padding > 0 || kTable[c] < 0) return fail(invalidSymbol(c, i + k));
            values[k] = kTable[c];
        }
        // "TWFu" gives 19, 22, 5 and 46, which pack to 0x4D616E, the bytes of "Man".
        const unsigned triple = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        // The low four bits of the second symbol reach no output byte here. "QQ==" decodes to "A";
        // "QR==" would give the same byte, so it is refused to keep one spelling per value.
        if (padding == 2 && (values[1] & 0x0F) != 0) return fail("base64末尾位不为零");
        if (padding == 1 && (values[2] & 0x03) != 0) return fail("base64末尾位不为零");
        out.push_back(static_cast<char>((triple >> 16) & 0xFF));
        if (padding < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<char>(triple & 0xFF));
    }
    return out;
}

}  // namespace mossle
