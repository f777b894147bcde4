// Unscrambling stored values: any 16-bit text, as a damaged or edited store may hold. A text too
// short to have been scrambled is refused; a longer one unscrambles to exactly the overhead fewer
// characters; scrambling any text and unscrambling it gives it back; a stored key always has the
// length of a digest and its filler.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_expect.h"
#include "game/store/security.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  const auto plain = game::Security::DecriptString(text);
  if (text.size() < game::Security::kScrambleOverhead) {
    FuzzExpect(!plain, "a text shorter than the overhead is refused");
  } else {
    FuzzExpect(plain && plain->size() == text.size() - game::Security::kScrambleOverhead,
               "a text unscrambles to the overhead fewer characters");
  }
  FuzzExpect(game::Security::DecriptString(game::Security::EncryptString(text)) == text,
             "scrambling and unscrambling gives the text back");
  FuzzExpect(game::Security::EncriptMD5(text).size() == 32 + game::SecurityConstants::kKeyFillerLength,
             "a stored key is a digest and its filler");
  return 0;
}
