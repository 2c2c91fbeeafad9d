-- The lists of the additional-data writs: the models a writ may concern with
-- their fiscal years and period type ("A" annual, "T" quarterly, "M" monthly),
-- the tax concepts of those models (INDEX runs 1, 2, 3 ... without gaps: the
-- concept list's positions are taken from it) and the one body the writs are
-- addressed to.

INSERT INTO DA_MOD_EJ_PER (MODELO, EJERCICIO, TIPO_PERIODO) VALUES
  ('130', 2012, 'T'),
  ('130', 2013, 'T'),
  ('130', 2014, 'T'),
  ('200', 2012, 'A'),
  ('200', 2013, 'A'),
  ('200', 2014, 'A'),
  ('220', 2013, 'A'),
  ('220', 2014, 'A');

INSERT INTO DA_CONCEPTOS ([INDEX], CONC_CAS, CONC_EUS, MODELO) VALUES
  (1, 'IRPF - Pagos fraccionados (modelo 130)', 'PFEZ - Zatikako ordainketak (130 eredua)', '130'),
  (2, 'Impuesto sobre Sociedades (modelo 200)', 'Sozietateen gaineko Zerga (200 eredua)', '200'),
  (3, 'Impuesto sobre Sociedades - Consolidación fiscal (modelo 220)',
      'Sozietateen gaineko Zerga - Kontsolidazio fiskala (220 eredua)', '220');

INSERT INTO DA_ORGANO ([INDEX], ORG_CAS, ORG_EUS) VALUES
  (1, 'Departamento de Hacienda y Finanzas - Servicio de Gestión Tributaria',
      'Ogasun eta Finantza Saila - Zerga Kudeaketa Zerbitzua');
