#pragma once

#include "platform/vb/collection.h"

#include <QString>

// General procedures on keyed collections. A missing collection is a null
// pointer.
namespace BFG_COL {

// Removes every item; a missing collection is left alone. Never reports.
void VaciarColeccion(const vb::CollectionPtr& coleccion);

// Whether the collection holds the key (upper-cased and trimmed), tested by
// adding a probe under it and taking the probe out again; every failure,
// including a missing collection, answers true. Never reports.
bool booExisteClave(const QString& clave, const vb::CollectionPtr& coleccion);

// The print-document engine's form of the test: reads the item under the key
// and never touches the collection; every failure, including a missing
// collection, answers false.
bool booExisteClaveLectura(const QString& clave, const vb::CollectionPtr& coleccion);

// Replaces the item under the key by a text in the same place and under the
// same key. Each failing step shows its own box titled
// "SustituirElementoConClave" and the next step runs.
void SustituirElementoConClave(const vb::CollectionPtr& coleccion, const QString& clave, const QString& valor);

}  // namespace BFG_COL
