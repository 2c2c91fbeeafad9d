-- The main window: its caption and menu captions in both languages, and the
-- messages its commands show.

-- Single menus are not control arrays, so their rows carry a negative index;
-- the separators have no caption to replace.
INSERT INTO DEFINICIONES_PAN (PANTALLA, CONTROL, INDICE, DES_CAS, DES_EUS, TIPOCONTROL) VALUES
  ('MDI', 'MDI', -1, 'Pago Fraccionado', 'Zatikako Ordainketa', 'FORM'),
  ('MDI', 'MnuDeclarante', -1, 'Declarante', 'Aitortzailea', 'MENU'),
  ('MDI', 'MnuDec', 1, '&Abrir', '&Ireki', 'MENU'),
  ('MDI', 'MnuDec', 3, '&Salir', 'I&rten', 'MENU'),
  ('MDI', 'mnuUtil', -1, 'Utilidades', 'Tresnak', 'MENU'),
  ('MDI', 'MnuHacerCopia', -1, 'Hacer Copias de Seguridad', 'Segurtasun-kopiak egin', 'MENU'),
  ('MDI', 'MnuRecuperarCopia', -1, 'Recuperar Copia de Seguridad', 'Segurtasun-kopia berreskuratu', 'MENU'),
  ('MDI', 'mnuIdioma', -1, 'Idioma', 'Hizkuntza', 'MENU'),
  ('MDI', 'mnuIdCas', -1, 'Castellano', 'Gaztelania', 'MENU'),
  ('MDI', 'mnuIdEus', -1, 'Euskera', 'Euskara', 'MENU'),
  ('MDI', 'mnuInternet', -1, 'Impresión/Internet', 'Inprimaketa/Internet', 'MENU'),
  ('MDI', 'mnuOtrasOpciones', -1, 'Otras Opciones', 'Beste Aukerak', 'MENU'),
  ('MDI', 'mnuEscrito', -1, 'Escrito de Rectificación', 'Zuzenketa-idazkia', 'MENU'),
  ('MDI', 'mnuContestacion', -1, 'Contestación a Requerimiento', 'Errekerimenduari erantzuna', 'MENU'),
  ('MDI', 'mnuRecurso', -1, 'Recurso de Reposición', 'Berraztertzeko errekurtsoa', 'MENU'),
  ('MDI', 'mnuAyuda', -1, 'Ayuda', 'Laguntza', 'MENU'),
  ('MDI', 'mnuAyInd', -1, 'Instrucciones', 'Jarraibideak', 'MENU'),
  ('MDI', 'mnuAyCons', -1, 'Atención a consultas', 'Kontsulten arreta', 'MENU'),
  ('MDI', 'mnuBuscarActualizaciones', -1, 'Buscar actualizaciones', 'Egunerapenak bilatu', 'MENU'),
  ('MDI', 'mnuConfiguracion', -1, 'Configuración', 'Konfigurazioa', 'MENU');

-- Texts come out trimmed: 15 and 17 get their blank and the file path from
-- the code.
INSERT INTO MENSAJES (OBJETO, CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('PAN', 15, 'Se ha realizado la copia de seguridad en', 'Segurtasun-kopia hemen egin da:'),
  ('PAN', 16, 'La copia de seguridad se ha recuperado correctamente.',
              'Segurtasun-kopia behar bezala berreskuratu da.'),
  ('PAN', 17, 'No se ha podido realizar la copia de seguridad en', 'Ezin izan da segurtasun-kopia egin hemen:'),
  ('PAN', 18, 'No se ha podido recuperar la copia de seguridad.', 'Ezin izan da segurtasun-kopia berreskuratu.'),
  ('PAN', 20, 'Selección de declaraciones para imprimir o presentar por Internet',
              'Inprimatzeko edo Internet bidez aurkezteko aitorpenen hautaketa');

-- Message 6 is shared: the main window's backup, restore and selection, the
-- declarant list's NIF change and the declaration list's change of period
-- show it when another workstation is working with the data. One wording
-- fits them all, and it replaces any narrower text an earlier file gave it.
INSERT OR REPLACE INTO MENSAJES (OBJETO, CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('PAN', 6, 'Otro puesto está trabajando con los datos del programa. Inténtelo más tarde.',
             'Beste lanpostu bat programaren datuekin ari da lanean. Saiatu geroago.');
