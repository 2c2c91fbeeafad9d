#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pdf417 {
class Encoder;
}

// A text document as PDF417 blocks: a 100-character control record in front,
// the whole compressed in the PKWARE format, the bytes encoded as one bitmap
// per block (Macro PDF417 when several are needed).
class clsPDF {
public:
    clsPDF();
    ~clsPDF();
    clsPDF(const clsPDF&) = delete;
    clsPDF& operator=(const clsPDF&) = delete;

    bool booBorrarBMPsCreados() const { return m_booBorrarBMPsCreados; }
    void booBorrarBMPsCreados(bool v) { m_booBorrarBMPsCreados = v; }
    // The number of rows of every block (3 to 90).
    qint16 intFormato() const { return m_intFormato; }
    void intFormato(qint16 v) { m_intFormato = v; }
    qint16 intNum_Maximo_Bloques() const { return m_intNum_Maximo_Bloques; }
    void intNum_Maximo_Bloques(qint16 v) { m_intNum_Maximo_Bloques = v; }
    qint16 intNum_Bloques() const { return m_intNum_Bloques; }
    qint16 intError() const { return m_intError; }
    qint16 intContador() const { return m_intContador; }
    void intContador(qint16 v) { m_intContador = v; }
    bool booGenerado() const { return m_booGenerado; }
    bool booIniciado() const { return m_booIniciado; }

    bool booGenerar();
    bool booGenerar(bool& p_booGenerarRC);
    QString strRegistroControl(const QString& p_strTipo, const QString& p_strFichero) const;
    void Borrar();
    QVariant strNF_Bloque(qint16 n) const;
    QString strNF_Origen() const { return m_strNF_Origen; }
    void strNF_Origen(const QString& v);
    bool booExtraerRC(const QString& p_strFicheroConRC, QString& p_strFicheroSinRC, QString& p_strCodigoError) const;

    // Test hook: a test build (revision above 0) is the only one that honours
    // the "CopiaRC" copies.
    void booVersionPruebas(bool v) { m_pruebas = v; }
    // Where the "CopiaRC" copies go: a private folder under the user's Windows folder.
    static QString strCarpetaCopiasRC();

private:
    void Reiniciar();
    bool booSetupEncoder();
    bool booCodificar();
    void EscribirLog(const QString& texto) const;
    static void BorrarFicheroSinError(const QString& fichero);
    QString strConstruirRegistro(QStringList& piezas, int longitudEsperada) const;
    static QString strCampoNumerico(qint64 numero);
    bool booAgregarRC(const QString& documento, const QString& registro, const QString& destino) const;
    static bool booTipoRCValido(const QString& tipo);
    bool booGenerarPasos(const QString& tipoRC, QString& ficheroRC);

    bool m_booBorrarBMPsCreados = true;
    qint16 m_intFormato = 58;
    qint16 m_intNum_Maximo_Bloques = 1;
    qint16 m_intNum_Bloques = 0;
    qint16 m_intError = 0;
    qint16 m_intContador = 0;
    bool m_booGenerado = false;
    bool m_booIniciado = false;
    bool m_booDebug = false;
    bool m_booCopiaRC = false;
    bool m_pruebas = false;
    QString m_strNF_Origen;
    QString m_strNF_Comprimido;
    QStringList m_bloques;
    pdf417::Encoder* m_encoder;
};
