#pragma once
#include "Query.h"

namespace dataset {

// Fetches a query's whole result for a client dataset.
class DataSetProvider {
public:
    explicit DataSetProvider(Query* query = nullptr) : query_(query) {}
    void setQuery(Query* query) { query_ = query; }
    Query* query() const { return query_; }
    ResultSet fetch() const;  // throws DatabaseError (also when no query is set)
    void fetch(RowSink& sink) const;

private:
    Query* query_;
};

}  // namespace dataset
