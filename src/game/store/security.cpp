#include "game/store/security.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "wire/utf.h"

namespace game {
namespace {

constexpr int kPasses = 7;

// Passes 0, 3 and 6 use the long filler. The sequence of filler lengths reads the same backwards,
// which is what lets decryption pass q meet the filler of encryption pass 6 - q.
bool UsesLongFiller(int pass) { return pass % 3 == 0; }

}  // namespace

int32_t Security::_encriptionDataKey = SecurityConstants::Defaults().xorKey;
std::u16string Security::_keyFiller = SecurityConstants::Defaults().keyFiller;
std::u16string Security::_longValueFiller = SecurityConstants::Defaults().longValueFiller;
std::u16string Security::_shortValueFiller = SecurityConstants::Defaults().shortValueFiller;

void Security::Configure(const SecurityConstants& constants) {
  constants.Validate();
  SecurityConstants copy = constants;
  _encriptionDataKey = copy.xorKey;
  _keyFiller = std::move(copy.keyFiller);
  _longValueFiller = std::move(copy.longValueFiller);
  _shortValueFiller = std::move(copy.shortValueFiller);
}

std::u16string Security::Md5Sum(std::u16string_view strToEncrypt) {
  const std::string bytes = wire::Utf16ToUtf8(strToEncrypt);
  const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md5(EVP_MD_fetch(nullptr, "MD5", nullptr), &EVP_MD_free);
  if (!md5) throw std::runtime_error("OpenSSL offers no MD5 digest (is the default provider available?)");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, md5.get(), nullptr) != 1) {
    throw std::runtime_error("OpenSSL failed to compute an MD5 digest");
  }
  static constexpr char16_t kHexDigits[] = u"0123456789abcdef";
  std::u16string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHexDigits[digest[i] >> 4]);
    hex.push_back(kHexDigits[digest[i] & 0x0F]);
  }
  return hex;
}

std::u16string Security::EncriptMD5(std::u16string_view strToEncrypt) {
  std::u16string key = Md5Sum(strToEncrypt);
  key.insert(key.size() / 2, _keyFiller);
  return key;
}

std::u16string Security::EncryptDecrypt(std::u16string_view textToEncrypt) {
  std::u16string text(textToEncrypt);
  for (char16_t& c : text) c = static_cast<char16_t>(c ^ static_cast<char16_t>(_encriptionDataKey));
  return text;
}

std::u16string Security::EncryptString(std::u16string_view textToEncrypt) {
  std::u16string text(textToEncrypt);
  for (int pass = 0; pass < kPasses; ++pass) {
    text = EncryptDecrypt(text);
    text.insert(text.size() / 2, UsesLongFiller(pass) ? _longValueFiller : _shortValueFiller);
  }
  return text;
}

std::optional<std::u16string> Security::DecriptString(std::u16string_view textToDecript) {
  if (textToDecript.size() < kScrambleOverhead) return std::nullopt;
  std::u16string text(textToDecript);
  for (int pass = 0; pass < kPasses; ++pass) {
    const size_t length =
        UsesLongFiller(pass) ? SecurityConstants::kLongValueFillerLength : SecurityConstants::kShortValueFillerLength;
    text.erase((text.size() - length) / 2, length);
    text = EncryptDecrypt(text);
  }
  return text;
}

}  // namespace game
