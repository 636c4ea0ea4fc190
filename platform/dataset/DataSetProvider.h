#pragma once
#include "FetchedRows.h"
#include "Query.h"

#include <memory>

namespace dataset {

// Fetches a query's whole result for a client dataset.
class DataSetProvider {
public:
    explicit DataSetProvider(Query* query = nullptr) : query_(query) {}
    void setQuery(Query* query) { query_ = query; }
    Query* query() const { return query_; }
    ResultSet fetch() const;  // throws DatabaseError (also when no query is set)
    void fetch(RowSink& sink) const;
    // The result in column storage. Within a report generation on the query's
    // connection (Snapshot.h), the rows already fetched for the same text and
    // bound values are handed out again instead of running the statement.
    std::shared_ptr<const FetchedRows> fetchRows() const;

private:
    Query& requireQuery() const;
    Query* query_;
};

}  // namespace dataset
