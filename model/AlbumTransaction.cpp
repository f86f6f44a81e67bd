#include "model/AlbumTransaction.h"

#include "frame/modCommonDB.h"

AlbumTransaction::AlbumTransaction()
{
    gDatabase.beginTrans();
    depth_ = gDatabase.transactionDepth();
}

AlbumTransaction::~AlbumTransaction()
{
    if (done_)
        return;
    try {
        if (gDatabase.isOpen() && gDatabase.transactionDepth() == depth_)
            gDatabase.rollback();
    } catch (...) {
        // The failure that brought us here is the one that counts.
    }
}

void AlbumTransaction::Commit(bool forceFlush)
{
    gDatabase.commitTrans(forceFlush);
    done_ = true;
}
