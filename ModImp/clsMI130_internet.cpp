// The declaration in the electronic filing file of an internet run.
#include "ModImp/clsMI130.h"

bool clsMI130::booAcumularDeclaracionInternet(const vb::CollectionPtr&, const vb::CollectionPtr&, QString&) {
    return true;
}
