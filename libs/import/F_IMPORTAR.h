#pragma once

#include "libs/import/clsDatoImp.h"
#include "libs/import/clsEntidad.h"
#include "libs/import/IndiceClaves.h"
#include "libs/import/clsFtoImportacion.h"
#include "platform/vb/collection.h"

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class FlexGrid;
class F_AVANCE;
class clsGesImportacion;

// The import wizard: step 0 the file, its character set and format; step 1
// the reading pass with one row per entity; step 2 add or replace existing
// data; step 3 the import run. Its manager shows it through the dialog layer
// and waits for it to close. Controls keep their names (control-array members
// carry the property "Index") and their layout in twips.
class F_IMPORTAR : public QDialog {
    Q_OBJECT
public:
    explicit F_IMPORTAR(QWidget* parent = nullptr);
    ~F_IMPORTAR() override;

    QString strIdioma() const { return m_strIdioma; }
    void strIdioma(const QString& v) { m_strIdioma = v; }
    clsGesImportacion* objGesImportacion() const { return m_gestor; }
    void objGesImportacion(clsGesImportacion* v) { m_gestor = v; }
    bool booActivo() const { return m_booActivo; }
    void booActivo(bool v) { m_booActivo = v; }

    // Loads the window and runs it through the dialog layer until it closes.
    void Mostrar();
    void Form_Load();

    bool booCampoMostrable(const vb::Collection& p_colCampo) const;
    bool booVisibleCancelar() const;
    qint32 lngMsgBox(const QString& p_strCaption, qint32 p_lngParametros, const QString& p_strTitulo);
    qint32 MensajeSiNo(const QString& p_strMensaje);

    // The layout of a control in twips (left, top, width, height).
    static QRect rectTwips(const QWidget* control);
    // A control by name and index (-1: not an array member).
    QWidget* control(const QString& nombre, int indice = -1) const;
    qint32 lngPaso() const { return m_lngPaso; }
    // The records the reading pass kept, in order, each under its key.
    vb::CollectionPtr colDatosImportacion() const;
    QString strFicheroLog() const { return m_strFicheroLog; }

    // Handlers, public so that the window can be driven as the user would.
    void cmd_Click(int index);
    void cmdBuscar_Click();
    void cboJuego_Click();
    void lblFrase_Click(int index);
    void Form_Activate();
    // Step 1's entity rows for the manager's entities, and their counters back to "0".
    void CargarDatosImportar();
    void InicializarContadores();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // construction (F_IMPORTAR.cpp)
    void CrearControles();
    void CrearPaso0(QFrame* fra);
    void CrearPaso1(QFrame* fra);
    void CrearPaso2(QFrame* fra);
    void CrearPaso3(QFrame* fra);
    void CrearBotones();
    template <typename T>
    T* crear(QWidget* padre, const QString& nombre, int indice, const QRect& tw, const QString& caption = QString(),
             const QString& tag = QString());
    static void ponerTwips(QWidget* control, const QRect& tw);
    template <typename T>
    T* ctl(const QString& nombre, int indice = -1) const {
        return qobject_cast<T*>(control(nombre, indice));
    }
    QPushButton* cmd(int i) const;
    QLabel* lbl(int i) const;

    // steps (F_IMPORTAR.cpp)
    QString strTextoMensaje(const QString& codigo) const;
    void MostrarPaso();
    void CambiarPaso(bool siguiente);
    bool booValidarPaso();
    void MostrarRegistrosRechazados();
    static QString strAgregarPuntos(const QString& texto);
    bool booDescargar();

    // choices (F_IMPORTAR_opciones.cpp)
    void CargarCombos();
    void TextosPaso2();
    void HabilitarPaso2();

    // entity rows and grids (F_IMPORTAR_filas.cpp)
    void CargarControl(const QString& nombre, int indice, int top, const QString& caption);
    QWidget* CargarElemento(const QString& nombre, int indice);
    void DescargarElemento(const QString& nombre, int indice);
    void ConfigurarGrid(FlexGrid& grid, const clsEntidad& entidad);
    // Rows of a grid not yet given to it: the reading pass gives them at each
    // showing of its progress, leaving the grid as rows added one at a time
    // (each taking the place of an empty first row) would have left it.
    struct FilasGrid {
        std::vector<QStringList> nuevas;  // rows to add at the end, cell by cell
        std::vector<qint32> quitarTras;  // row 1 taken away after so many of the new rows, in order
        qint32 propiasQuitadas = 0, nuevasQuitadas = 0;
    };
    // `campos`: the format's field names, read from the format on the first
    // row and kept by the caller for the rows after it.
    void AgregarFilaGrid(const QString& registro, const QString& formato, const FlexGrid& grid,
                         const QString& formato2, std::optional<QStringList>& campos, FilasGrid& pendientes);
    void PasarFilasGrid(FlexGrid& grid, FilasGrid& pendientes);
    FtoImportacionPtr objFormatoElegido() const;

    // reading pass (F_IMPORTAR_lectura.cpp)
    void ProcesarFichero();
    struct Lectura;
    bool booAsociarDatos(vb::Collection& datos, qsizetype entidad, const vb::CollectionPtr& mac, const Lectura& l);
    bool booObtenerDato(DatoImpPtr& dato, const QString& clave) const;
    void AlmacenarDato(const vb::CollectionPtr& mac, const clsEntidad& entidad, const QString& clave,
                       const QString& clavePadre);
    void RegistrarRechazo(qint32 numero, const QString& linea, vb::Collection& errores);
    void TratarRegistro(Lectura& l, QString linea, qint64 longitudLeida);
    void MostrarLeido(const Lectura& l);
    // Step 1's counters and grid rows as the pass has made them so far.
    void MostrarContadores(Lectura& l);
    bool booComprobarCodificacion(const QString& ruta, QString& motivo) const;
    qint32 lngLongitudMaxima(const clsFtoImportacion& formato) const;
    // The name of the last field of the record type (empty when unknown).
    QString strUltimoCampo(const clsFtoImportacion& formato, const QString& tipo) const;
    void AvisarNadaLeido(const Lectura& l, const QString& ruta, bool crSuelto);
    qint32 lngLongitudFormato(const clsFtoImportacion& formato, const QString& tipo) const;
    void ReservarDatos(const clsFtoImportacion& formato, qint64 bytes);

    // import run (F_IMPORTAR_importacion.cpp)
    void RealizarImportacion();
    bool ObtenerDatosImportacion(vb::Collection& datos, const clsDatoImp& dato);
    void AvisarAntesDeImportar();

    QString m_strIdioma = QStringLiteral("C");
    clsGesImportacion* m_gestor = nullptr;
    bool m_booActivo = true;
    qint32 m_lngPaso = 0;
    bool m_booProcesando = false;
    bool m_booCargando = false;
    bool m_booExistenDatos = false;
    bool m_booDatosImportables = false;
    bool m_booPrimeraActivacion = false;
    bool m_booCargado = false;
    Lectura* m_lectura = nullptr;  // the reading pass under way
    QString m_strFicheroLog;
    // Controls found by name and index, checked again at each use.
    mutable QHash<QPair<QString, int>, QPointer<QWidget>> m_controles;
    qint32 m_lngAltoGrid = 0, m_lngAltoRectangulo = 0;
    // The records kept by the reading pass, in order, and their positions by key.
    std::vector<DatoImpPtr> m_datos;
    IndiceClaves m_indiceDatos;

    QFrame* m_fraCentral = nullptr;
    QLineEdit* m_txt = nullptr;
    QComboBox* m_cboJuego = nullptr;
    QComboBox* m_cboFormato = nullptr;
    QListWidget* m_lstErrores = nullptr;
    QRadioButton* m_opt[2] = {nullptr, nullptr};
};
