#pragma once
#include "Ast.h"

#include <QString>
#include <vector>

namespace oraclesqlite {

// The named queries of the WITH clauses around the query being written.
// Oracle lets a named query use the ones declared before it; a use of itself
// would be recursive WITH, and one of a later name is not visible yet.
class NamedQueries {
public:
    // While it lives, the named queries of one WITH clause are in scope.
    class Entered {
    public:
        Entered(NamedQueries& owner, ast::Query& q, bool ready);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        // The i-th named query is being written (its own name is refused) /
        // has been written (later queries and the main query may use it).
        void writing(size_t i);
        void written(size_t i);

    private:
        NamedQueries& owner_;
        size_t first_;
        size_t count_;
    };

    // The named query a one-part table name refers to, or null for a table.
    // Throws naming the construct for a recursive or forward reference.
    const ast::Factored* find(const QString& name, int pos) const;

private:
    enum class State { Later, Writing, Ready };
    struct Entry {
        const ast::Factored* query;
        QString name;
        State state;
    };
    std::vector<Entry> entries_;
};

}  // namespace oraclesqlite
