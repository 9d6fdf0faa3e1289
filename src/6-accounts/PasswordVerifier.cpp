/*
 * Tells the forms of a stored password apart by their first character and checks or creates them
 * accordingly. Old-form values are compared by encoding the typed text with LoginCode, hashes are
 * left to libsodium. Both paths that use hashes call initSodium first.
 */
#include "6-accounts/PasswordVerifier.h"

#include "6-accounts/GetAsc.h"

#include <mutex>
#include <sodium.h>

namespace {
void initSodium()
{
    // libsodium must be initialised before its other functions are used; call_once also covers
    // calls from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qFatal("libsodium could not be initialised");
    });
}
} // namespace

namespace PasswordVerifier {

bool isEmpty(const QString& stored)
{
    return stored.isEmpty();
}

bool isLegacy(const QString& stored)
{
    return !stored.isEmpty() && !stored.startsWith(QLatin1Char('$'));
}

std::optional<QString> legacyClearText(const QString& stored)
{
    // One code unit takes four hex digits, so any other length cannot be an old form.
    if (!isLegacy(stored) || stored.size() % 4 != 0)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(stored.toLatin1());
    // fromHex skips characters that are not hex digits; a shorter result shows that there were
    // some.
    if (bytes.size() * 2 != stored.size())
        return std::nullopt;
    QString text;
    // Low byte first, as encode writes it: "4100" gives 0x41 and 0x00, which is 0x0041 or "A".
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    // Only a value that encodes back to itself is taken as an old form.
    const auto again = LoginCode::encode(text);
    // This also turns away lowercase digits, which fromHex accepts but encode never writes.
    if (!again || *again != stored)
        return std::nullopt;
    return text;
}

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray bytes = password.toUtf8();
    // The size includes the terminating zero, at which fromLatin1 stops.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool CheckPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (isLegacy(stored)) {
        // The old form can only hold names of up to 100 code units.
        const auto code = LoginCode::encode(typed);
        if (!code)
            return false;
        const QByteArray a = code->toLatin1();
        const QByteArray b = stored.toUtf8();
        // sodium_memcmp needs two buffers of equal length, so the sizes are compared first.
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), a.size()) == 0;
    }
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    // The salt and the cost settings are read from the hash itself, so hashes made with other
    // limits still verify.
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace PasswordVerifier
