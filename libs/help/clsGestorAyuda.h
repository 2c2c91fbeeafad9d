#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// The help manager: builds the path of a help document and shows it, HTML pages
// in the library's own help window, any other document with the program that
// the desktop associates with its type.
class clsGestorAyuda {
public:
    // The desktop services the manager needs; tests replace them to record the
    // launches instead of starting programs.
    struct Escritorio {
        // FindExecutable: a code above 32 and the program, or the failure code.
        std::function<int(const QString& documento, QString& programa)> buscarPrograma;
        // ShellExecute "open" of a file with its parameters; the shell's code.
        std::function<long(const QString& fichero, const QString& parametros)> abrir;
        // Shows the help window modally (through the dialog layer by default).
        std::function<void(class F_INTERNET& ventana)> mostrarVentana;
    };
    static Escritorio escritorioDelSistema();

    clsGestorAyuda();
    explicit clsGestorAyuda(Escritorio escritorio);

    QString strRuta;

    QVariant Ayuda(const QString& p_strRuta, const QString& p_strNombre, const QString& p_strIdioma,
                   const QString& p_strMarcador = QString(),
                   const QString& p_strExtenFichero = QStringLiteral("HTML"));
    void MostrarAyuda(const QString& p_strNombre, const QString& p_strIdioma,
                      const QString& p_strMarcador = QString(),
                      const QString& p_strExtenFichero = QStringLiteral("HTML"));

    // The English text of a failed association look-up's code.
    static QString strTextoError(int codigo);

private:
    long lngAbrirDocumento(const QString& fichero, const QString& parametros);
    Escritorio m_escritorio;
};
