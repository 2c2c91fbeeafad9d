/*
 * Starts a session's set of managers empty, with the program folder as the component's folder; the
 * managers' headers are included here because unique_ptr needs complete types to destroy them.
 */
#include "libs/additional/core/VARGLOBAL.h"

#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/win/folders.h"

VARGLOBAL::VARGLOBAL() : strCarpetaComponente(win::programFolder()) {}

VARGLOBAL::~VARGLOBAL() = default;
