#pragma once

#include "libs/screens/clsControladorGrid.h"

#include <QDialog>
#include <QString>

class FlexGrid;
class QPushButton;
struct VARGLOBAL;

namespace print {
class Surface;
}

namespace adicional {

// The list of the stored writs of one kind (of one taxpayer's NIF when one is
// given), sorted by name or by NIF, from which a writ is reopened or the list
// printed. The component's own window of this name, apart from the screen
// manager's pick list.
class F_LISTA : public QDialog {
    Q_OBJECT

public:
    explicit F_LISTA(VARGLOBAL& p_Globales, QWidget* parent = nullptr);
    ~F_LISTA() override;

    // The writ chosen for modification; 0 when none.
    qint32 lngSecuencia = 0;

    void Inicializar(bool p_booRectificacion, bool p_booRequerimiento, bool p_booRecurso, const QString& p_strNif,
                     const QString& p_strTitulo, const QString& p_strIdioma);

    FlexGrid* grdLista() const { return m_grid; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }
    clsControladorGrid& Controlador() { return objControladorGrid; }
    // Where the listing prints: the default printer unless a caller names another.
    void Impresora(const QString& p_strImpresora) { m_impresora = p_strImpresora; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Cargar();
    void CargarLista(qint32 p_lngSecuencia);
    void cmd_Click(int p_intIndex);
    void ImprimirLista();
    qint32 lngSecuenciaSeleccionada(bool& p_booHay);

    VARGLOBAL& g;
    QString strIdioma = QStringLiteral("C");
    QString strNif;
    QString strTitulo;
    bool booRectificacion = false;
    bool booRequerimiento = false;
    bool booRecurso = false;
    QString strOrden = QStringLiteral("NOMBRE");
    QString strPantalla = QStringLiteral("F_LISTA");
    clsControladorGrid objControladorGrid;
    bool m_cargada = false;
    QString m_impresora;
    FlexGrid* m_grid = nullptr;
    QPushButton* m_cmd[4] = {};
};

}  // namespace adicional
