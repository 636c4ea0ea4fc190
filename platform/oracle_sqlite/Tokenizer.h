#pragma once
#include <QString>
#include <vector>

namespace oraclesqlite {

// One lexical unit of an Oracle SQL text. Comments and blanks are skipped.
struct Token {
    enum Kind {
        Word,        // unquoted identifier or keyword (text as written)
        QuotedName,  // "Name" (text without the quotes)
        String,      // 'text' (text with doubled quotes undone)
        Number,      // 12, 1.5, .5, 1e3
        Bind,        // :name (text without the colon)
        Symbol,      // ( ) , . ; + - * / = < > <= >= <> != ^= || := => @ %
        End,
    };
    Kind kind = End;
    QString text;
    int pos = 0;  // offset of the first character in the statement text

    bool is(Kind k, const char* t) const;      // symbol or word (ignoring case)
    bool isWord(const char* word) const { return is(Word, word); }
    bool isSymbol(const char* s) const { return is(Symbol, s); }
};

// Splits a statement into tokens. Throws dataset::DatabaseError on an
// unterminated literal or comment, or a character that SQL does not use.
std::vector<Token> tokenize(const QString& sql);

}  // namespace oraclesqlite
