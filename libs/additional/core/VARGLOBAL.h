#pragma once

#include <QString>
#include <memory>

class clsgestorObjetos;
class clsGestorPantallas;
class clsGestorConexSQL;
class clsInterfazAlmacDAO36;
class ClsProcesadorImpresion;
class clsGestorMensajes;

// The managers of one session of the additional-data component. The writ's
// show operation owns one, the session fills and empties it (PRINCIPAL), and
// every window and routine of the writ is handed it; nothing else assigns the
// managers. Empty before a session starts and after it ends.
struct VARGLOBAL {
    VARGLOBAL();
    ~VARGLOBAL();
    VARGLOBAL(const VARGLOBAL&) = delete;
    VARGLOBAL& operator=(const VARGLOBAL&) = delete;

    std::unique_ptr<clsgestorObjetos> objGestorObjetos;
    std::unique_ptr<clsGestorPantallas> objGestorPantallas;
    std::unique_ptr<clsGestorConexSQL> objGestorConexSQL;
    std::unique_ptr<clsInterfazAlmacDAO36> objBDDefiniciones;
    std::unique_ptr<clsInterfazAlmacDAO36> objBDEscritura;
    std::unique_ptr<ClsProcesadorImpresion> objProcesadorImpresion;
    std::unique_ptr<clsGestorMensajes> objGestorMensajes;

    // The folder whose _DA holds the component's databases and page images:
    // the program folder unless a caller names another.
    QString strCarpetaComponente;
};
