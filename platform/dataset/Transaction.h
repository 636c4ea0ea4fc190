#pragma once
#include "Connection.h"

namespace dataset {

// A transaction for the life of the object: begun on construction (connecting
// first when closed), rolled back on destruction unless committed, so an
// error on the way leaves the database as it was.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.beginTransaction(); }
    ~Transaction() {
        if (!committed_)
            connection_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        connection_.commit();
        committed_ = true;
    }

private:
    Connection& connection_;
    bool committed_ = false;
};

}  // namespace dataset
