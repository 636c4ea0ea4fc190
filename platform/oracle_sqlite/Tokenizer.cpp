/*
 * Splits an Oracle SQL statement into tokens in one left-to-right pass, skipping blanks and both
 * kinds of comment. Each branch of the loop knows a token kind from its first one or two
 * characters and moves the index past it. Anything it cannot read, such as an unterminated
 * literal, q-quoting, an empty quoted name or a stray character, is thrown as a refusal that
 * carries the offset where it starts. The list always ends with an End token placed at the text
 * length.
 */
#include "Tokenizer.h"

#include "Refusals.h"

namespace oraclesqlite {

bool Token::is(Kind k, const char* t) const
{
    if (kind != k)
        return false;
    // Words match ignoring case, so isWord("select") matches SELECT; every other kind must match
    // exactly.
    return k == Word ? text.compare(QLatin1String(t), Qt::CaseInsensitive) == 0 : text == QLatin1String(t);
}

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
// $ and # may follow the first character of a name but never start one.
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

}  // namespace

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    // Past the end, at gives a null QChar, so looking ahead at i + 1 needs no bounds check.
    auto at = [&](int k) { return k < n ? sql.at(k) : QChar(); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && at(i + 1) == u'-') {
            // The comment runs up to the newline, which the next pass skips as a blank; at the end
            // of the text it simply stops.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                throw refusal(Refusal::UnterminatedComment, i);
            i = end + 2;
            continue;
        }
        Token t;
        t.pos = i;
        // An N'...' literal is read as a plain string; the N is skipped and nothing of it is kept.
        if (c == u'\'' || ((c == u'n' || c == u'N') && at(i + 1) == u'\'')) {
            if (c != u'\'')
                ++i;
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql.at(i) == u'\'') {
                    // A doubled quote stands for one quote: 'it''s' gives it's.
                    if (at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql.at(i++);
            }
            if (!closed)
                throw refusal(Refusal::UnterminatedString, t.pos);
            t.kind = Token::String;
            t.text = text;
        } else if ((c == u'q' || c == u'Q') && at(i + 1) == u'\'') {
            throw refusal(Refusal::AlternativeQuoting, i);
        } else if (c == u'"') {
            // The text between the quotes is kept as written, case included.
            const int end = int(sql.indexOf(u'"', i + 1));
            if (end < 0)
                throw refusal(Refusal::UnterminatedQuotedName, i);
            if (end == i + 1)
                throw refusal(Refusal::EmptyQuotedName, i);
            t.kind = Token::QuotedName;
            t.text = sql.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && at(i + 1).isDigit())) {
            int j = i;
            while (j < n && sql.at(j).isDigit())
                ++j;
            // A dot followed by another dot stays out of the number, so 1..5 gives the tokens 1, .
            // and .5.
            if (j < n && sql.at(j) == u'.' && !(at(j + 1) == u'.')) {
                ++j;
                while (j < n && sql.at(j).isDigit())
                    ++j;
            }
            if (j < n && (sql.at(j) == u'e' || sql.at(j) == u'E')) {
                int k = j + 1;
                if (k < n && (sql.at(k) == u'+' || sql.at(k) == u'-'))
                    ++k;
                // An exponent is taken only when a digit follows e and its optional sign; in 1e
                // the e is left to start a word.
                if (k < n && sql.at(k).isDigit()) {
                    while (k < n && sql.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            t.kind = Token::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            t.kind = Token::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && (isIdentStart(at(i + 1)) || at(i + 1).isDigit())) {
            int j = i + 1;
            while (j < n && isIdentPart(sql.at(j)))
                ++j;
            t.kind = Token::Bind;
            t.text = sql.mid(i + 1, j - i - 1);
            i = j;
        } else {
            // Two-character operators are tried first, so <= becomes one token and not < followed
            // by =.
            static const char* const twoChar[] = {"<=", ">=", "<>", "!=", "^=", "||", ":=", "=>"};
            t.kind = Token::Symbol;
            const QString two = sql.mid(i, 2);
            for (const char* s : twoChar) {
                if (two == QLatin1String(s)) {
                    t.text = two;
                    break;
                }
            }
            if (t.text.isEmpty()) {
                // Any other single character outside this set is refused with its offset.
                if (!QStringLiteral("(),.;+-*/=<>@%[]").contains(c))
                    throw refusal(Refusal::UnexpectedCharacter, i, {QString(c)});
                t.text = QString(c);
            }
            i += int(t.text.size());
        }
        out.push_back(std::move(t));
    }
    // The closing End token has empty text and sits at the text length.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

}  // namespace oraclesqlite
