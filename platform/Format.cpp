#include "platform/Format.h"

#include "platform/Errors.h"

namespace {

[[noreturn]] void Invalid(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

class TFormatter {
public:
    TFormatter(const QString &format, const QList<TFormatArg> &args) : F(format), Args(args) {}

    QString Run()
    {
        QString out;
        while (Pos < F.size()) {
            const QChar c = F[Pos++];
            if (c != u'%') {
                out += c;
                continue;
            }
            if (Pos < F.size() && F[Pos] == u'%') {
                out += u'%';
                ++Pos;
                continue;
            }
            out += Specifier();
        }
        return out;
    }

private:
    // A number of the specifier; "*" takes it from the next argument. -1 when absent.
    int Number()
    {
        if (Pos < F.size() && F[Pos] == u'*') {
            ++Pos;
            return int(IntegerArg(Next++));
        }
        int value = -1;
        while (Pos < F.size() && F[Pos].isDigit() && F[Pos].unicode() < 128) {
            value = (value < 0 ? 0 : value * 10) + (F[Pos].unicode() - '0');
            if (value > 1000000) Invalid(F);
            ++Pos;
        }
        return value;
    }

    const TFormatArg &Arg(int index) const
    {
        if (index < 0 || index >= Args.size()) Invalid(F);
        return Args[index];
    }

    qint64 IntegerArg(int index) const
    {
        const TFormatArg &a = Arg(index);
        if (!std::holds_alternative<qint64>(a)) Invalid(F);
        return std::get<qint64>(a);
    }

    QString Specifier()
    {
        int width = Number();
        if (Pos < F.size() && F[Pos] == u':') {
            ++Pos;
            Next = width < 0 ? 0 : width;
            width = -1;
        }
        bool left = false;
        if (Pos < F.size() && F[Pos] == u'-') {
            left = true;
            ++Pos;
        }
        if (width < 0) width = Number();
        int precision = -1;
        if (Pos < F.size() && F[Pos] == u'.') {
            ++Pos;
            precision = Number();
        }
        if (Pos >= F.size()) Invalid(F);
        const QChar type = F[Pos++].toLower();
        QString text;
        if (type == u's') {
            const TFormatArg &a = Arg(Next++);
            if (!std::holds_alternative<QString>(a)) Invalid(F);
            text = std::get<QString>(a);
            if (precision >= 0) text.truncate(precision);
        } else if (type == u'd' || type == u'u' || type == u'x') {
            const qint64 value = IntegerArg(Next++);
            if (type == u'x')
                text = QString::number(quint32(value), 16).toUpper();
            else if (type == u'u')
                text = QString::number(quint32(value));
            else
                text = QString::number(value < 0 ? -value : value);
            if (precision > text.size()) text = QString(precision - text.size(), u'0') + text;
            if (type == u'd' && value < 0) text.prepend(u'-');
        } else {
            Invalid(F);
        }
        if (width > text.size()) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    const QString &F;
    const QList<TFormatArg> &Args;
    int Pos = 0;
    int Next = 0;
};

} // namespace

QString Format(const QString &format, const QList<TFormatArg> &args)
{
    return TFormatter(format, args).Run();
}
