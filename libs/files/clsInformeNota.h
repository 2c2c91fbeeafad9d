#pragma once

#include <QString>
#include <memory>

// One fault found in a record while it was checked and corrected.
class clsInformeNota {
public:
    QString strFormato;
    QString strCampo;
    QString strDescripcionCampo;
    long lngContador = 0;
    long lngFila = 0;
    QString strValor;
    long lngError = 0;  // 1 mandatory value missing, 2 wrong numeric content, 3 wrong prefix or suffix
    QString strDesCas;
    QString strDesEus;
    bool booCorregido = false;
    QString strValorCorregido;
};

using NotaPtr = std::shared_ptr<clsInformeNota>;
