// The string cipher's hex text, deciphered with the built-in keys and a key
// taken from the input; what is enciphered deciphers back.
#include "fuzz/FuzzSupport.h"

#include "core/Crypt.h"
#include "core/cfg.h"
#include "core/struct.h"
#include "platform/Cp1250.h"

namespace {

void Run(const QByteArray &input)
{
    const qsizetype cut = input.indexOf('\0');
    const QString key = cut < 0 ? QString() : FromCp1250(input.left(cut));
    const QByteArray rest = cut < 0 ? input : input.mid(cut + 1);
    const QString hex = QString::fromLatin1(rest);
    for (const QString &k : {ExerciseKeyText, OptionsKeyText, key}) {
        DecryptString(hex, k);
        DecryptBytes(hex, k);
        const QString plain = FromCp1250(rest);
        fuzz::Require(DecryptString(EncryptString(plain, k), k) == plain, "enciphered text did not decipher back");
        fuzz::Require(DecryptBytes(EncryptBytes(rest, k), k) == rest, "enciphered bytes did not decipher back");
    }
}

} // namespace

ZX_FUZZ_TARGET(Run)
