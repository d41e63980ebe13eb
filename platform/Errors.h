#pragma once
// Errors that the program's routines raise where the original raised the
// platform's exceptions; callers catch them where the original did.

#include <QString>
#include <stdexcept>

class EZXError : public std::runtime_error {
public:
    explicit EZXError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// Reading past the end of a block file, or any failed transfer.
class EInOutError : public EZXError { using EZXError::EZXError; };
// A file that cannot be opened or created.
class EFOpenError : public EZXError { using EZXError::EZXError; };
// A value that does not fit its field (a text over 65535 bytes, too many items).
class ERangeError : public EZXError { using EZXError::EZXError; };
// An index outside a list.
class EListError : public EZXError { using EZXError::EZXError; };
// A text that does not convert (number, date).
class EConvertError : public EZXError { using EZXError::EZXError; };

// Runs one step (of the start, the shut-down, the merge of content updates)
// whose failure must not stop the next one.
template <class F>
void Guarded(F &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}
