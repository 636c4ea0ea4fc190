/*
 * Holds a stack of the named queries of nested WITH clauses. Each Entered pushes one clause's
 * names when built and truncates them when destroyed, so scopes nest. Names are marked as being
 * written, then as written. find searches from the innermost entry and throws for a name still
 * being written or not yet written.
 */
#include "WithClause.h"

#include "Refusals.h"

namespace oraclesqlite {

// With `ready` true every name is usable at once; otherwise each stays Later until written(i).
NamedQueries::Entered::Entered(NamedQueries& owner, ast::Query& q, bool ready)
    : owner_(owner), first_(owner.entries_.size()), count_(q.with.size())
{
    for (const ast::Factored& f : q.with)
        owner_.entries_.push_back({&f, f.name.normalized(), ready ? State::Ready : State::Later});
}

// Truncating to first_ also drops the entries of any clause entered after this one, so these
// objects must end in reverse order.
NamedQueries::Entered::~Entered() { owner_.entries_.resize(first_); }

void NamedQueries::Entered::writing(size_t i) { owner_.entries_[first_ + i].state = State::Writing; }

void NamedQueries::Entered::written(size_t i) { owner_.entries_[first_ + i].state = State::Ready; }

const ast::Factored* NamedQueries::find(const QString& name, int pos) const
{
    // The innermost WITH clause hides the names of the ones around it.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->name != name)
            continue;
        switch (it->state) {
        case State::Ready: return it->query;
        case State::Writing: throw refusal(Refusal::SelfReferencingWith, pos, {name});
        case State::Later:
            throw refusal(Refusal::WithUsedBeforeDeclared, pos, {name});
        }
    }
    // No WITH name matches, so the name is left to be resolved as a table.
    return nullptr;
}

}  // namespace oraclesqlite
