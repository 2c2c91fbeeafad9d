#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

// Stateless utilities offered to other components: waiting, folders, settings
// files, text alignment, rounding, collections, code pages. Most members hand
// their arguments to the shared FuncionesBasicas procedures and give back what
// those give; booBetween, booExisteClave and booDescomponerCadena are worked out
// here. Members are in the published interface order. Arrays numbered from 1
// are QStringLists (element 1 is index 0); collections are vb::CollectionPtr.
class General {
public:
    void Parar(qint32 p_lngMilliseconds) const;
    QString strGetTempPath() const;
    // A Variant holding the path's short form (on Linux the path itself).
    QVariant strGetShortFileName(const QString& p_strFileName) const;
    bool booStrVacio(const QString& p_strString) const;
    QString strAddBS(const QString& p_strPath) const;

    QString strAlinNumeroDer(const QString& p_strNumero, qint16 p_intLong,
                             const QString& p_strCarRelleno = QStringLiteral("0")) const;
    QString strAlinNumeroIzq(const QString& p_strNumero, qint16 p_intLong,
                             const QString& p_strCarRelleno = QStringLiteral("0")) const;
    QString strAlinCadenaIzq(const QString& p_strCadena, qint16 p_longitud,
                             const QString& p_strCarRelleno = QStringLiteral(" ")) const;
    QString strAlinCadenaCen(const QString& p_strCadena, qint16 p_longitud,
                             const QString& p_strCarRelleno = QStringLiteral(" ")) const;
    QString strAlinCadenaDer(const QString& p_strCadena, qint16 p_longitud,
                             const QString& p_strCarRelleno = QStringLiteral(" ")) const;

    double dblMax(double p_dblNumero1, double p_dblNumero2) const;
    double dblMin(double p_dblNumero1, double p_dblNumero2) const;
    double dblRound(double p_dblNumero, qint16 p_intDecimales = 0) const;
    double dblTruncar(double p_dblNumero, qint16 p_intDecimales = 0) const;
    vb::Currency curRound(vb::Currency p_curNumero, qint16 p_intDecimales = 0) const;

    bool booExisteFile(const QString& p_strFile) const;
    qint16 INI_intLeerSeccion(const QString& p_strFichero, const QString& p_strSeccion,
                              QStringList& p_strEntradas) const;
    QString INI_strLeerString(const QString& p_strFichero, const QString& p_strSeccion,
                              const QString& p_strEntrada, const QString& p_strDefecto) const;
    qint16 INI_intEscribirString(const QString& p_strFichero, const QString& p_strSeccion,
                                 const QString& p_strEntrada, const QString& p_strValor) const;
    qint16 intTrocear(const QString& p_strLinea, const QString& p_strSeparador,
                      QStringList& p_strDestino) const;

    QString strGetWindowsDirectory() const;
    QString strGetSystemDirectory() const;
    // Empties the collection and releases it (the caller's pointer becomes null).
    qint32 lngBorrarColeccion(vb::CollectionPtr& p_col) const;
    qint32 lngClearColeccion(vb::CollectionPtr& p_col) const;
    QString strOemToAnsi(const QString& p_strOEM) const;
    QString strAnsiToOem(const QString& p_strANSI) const;
    QString strGetComputerName() const;

    // Whether a top-level window of the process with that id is found.
    bool booIsAppRunning(qint32 p_hInstanceShell) const;
    // The handle of that window; 0 when none.
    qint64 lngGetWinHandle(qint32 p_hInstanceShell) const;

    // Replaces at most p_intVeces occurrences (a negative count: all of them).
    // A failure reaches the caller.
    QString strSustituirString(const QString& p_strDonde, const QString& p_strOrigen,
                               const QString& p_strDestino, bool p_booCaseSensitive = true,
                               qint16 p_intVeces = 1) const;

    // Both ends included; a start above the end holds nothing.
    bool booBetween(qint16 p_intValor, qint16 p_intInicio, qint16 p_intFinal) const;
    // Whether the collection holds the key (letter case does not count). The
    // collection is left as it was. A missing collection answers true, as the
    // trial addition to it fails.
    bool booExisteClave(const vb::CollectionPtr& p_col, const QString& p_strClave) const;
    // Empties p_Partes and fills it with the parts of the text between
    // one-character separators, each trimmed. Characters 0, 9, 10, 13 and 27 count
    // as blanks. With values as keys, empty parts are never added and a repeated
    // part fails with an "Agregar Parte" box, its text staying to be joined to
    // the characters that follow. False when any addition failed; a missing
    // collection shows a "Descomponer Cadena" box and gives false.
    bool booDescomponerCadena(const QString& p_strCadena, const vb::CollectionPtr& p_Partes,
                              const QString& p_strSeparador, bool p_booAgregarPartesVacias,
                              bool p_booUtilizarValorComoClave) const;
};
