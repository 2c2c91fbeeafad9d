#pragma once

#include "platform/vb/collection.h"

// What a long run (a file digest, a download) reports its progress to: once
// per step, a collection holding one item, the progress text. The object may
// let the user interface process its events, and may ask the run to stop
// through the run's own cancel flag.
class ObjetoControlProceso {
public:
    virtual ~ObjetoControlProceso() = default;
    virtual void ControlProceso(vb::CollectionPtr& progreso) = 0;
};
