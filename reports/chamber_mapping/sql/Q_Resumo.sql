SELECT /*PRG# 8425*/ camara,
       classificacao_rastreabilidade,
       status,
       anomalias,
       sum(classificados) classificados,
       sum(desclassificados) desclassificados,
       sum(classificados) + sum(desclassificados) total_camara
  FROM (
/*BANDA A*/
SELECT DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB') banda,
       C.NUMERO_CAMARA ||' - '||C.descricao camara,
       DA.SIGLA classificacao_rastreabilidade,
       1 classificados,
       0 desclassificados,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))),1,100) STATUS,
       SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB')),0,40) ANOMALIAS
  FROM zolta_pec.tipificacao_gado T,
       zolta_pec.lote_abate L,
       zolta_pec.destino_abate DA,
       zolta_pec.ordem_compra_gado OC,
       zolta_mat.camara C,
       zolta_mat.endereco_almoxarifado E,
       zolta_pcp.linha_producao LP,
       zolta_pec.registro_abate R,
       ZOLTA_PEC.PARAMETROS PR,
       zolta_pec.dia D
 WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA
   AND R.id_tipificacao = T.id_tipificacao_gado
   AND R.id_lote_abate = L.id_lote_abate
   AND R.codigo_empresa = LP.codigo_empresa
   AND D.id_dia(+) = R.id_dia
   AND C.id_camara = E.id_camara
   /*FILTRO_ID_CAMARAS*/
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND R.id_endereco_almoxarifado = E.id_endereco_almoxarifado
   AND L.id_ordem_compra_gado = OC.id_ordem_compra_gado
   AND OC.id_linha_producao = LP.id_linha_producao
   AND NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE)) = DA.id_destino_abate
   AND NOT EXISTS (select 1
                     from zolta_pec.historico_anomalia hh,
                          zolta_pec.v_descricao_ponto_controle vp
                    where hh.ponto_controle = vp.PONTO_CONTROLE(+)
                      and nvl(vp.ORDEM,0) < 7
                      and hh.id_registro_abate = r.id_registro_abate
                      and hh.resultado_classificacao in ('NR','NE')
                      and hh.banda = DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))
   AND LP.id_linha_producao = :id_linha_producao
   AND R.data_abate = :data_abate
   AND (((:filtrarProcedencia = 1) and
       (da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or
       (:filtrarProcedencia = 0))
   AND (((:FILTRARLOTE = 1) AND
       (L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR
       (:FILTRARLOTE = 0))
UNION ALL
SELECT DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB') banda,
       C.NUMERO_CAMARA ||' - '||C.descricao camara,
       DA.SIGLA classificacao_rastreabilidade,
       0 classificados,
       1 desclassificados,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))),1,100) STATUS,
       SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB')),0,40) ANOMALIAS
  FROM zolta_pec.tipificacao_gado T,
       zolta_pec.lote_abate L,
       zolta_pec.destino_abate DA,
       zolta_pec.ordem_compra_gado OC,
       zolta_mat.camara C,
       zolta_mat.endereco_almoxarifado E,
       zolta_pcp.linha_producao LP,
       zolta_pec.registro_abate R,
       ZOLTA_PEC.PARAMETROS PR
 WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA
   AND R.id_tipificacao = T.id_tipificacao_gado
   AND R.id_lote_abate = L.id_lote_abate
   AND R.codigo_empresa = LP.codigo_empresa
   AND C.id_camara = E.id_camara
   /*FILTRO_ID_CAMARAS*/
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND R.id_endereco_almoxarifado = E.id_endereco_almoxarifado
   AND L.id_ordem_compra_gado = OC.id_ordem_compra_gado
   AND OC.id_linha_producao = LP.id_linha_producao
   AND NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE)) = DA.id_destino_abate
   AND EXISTS (select 1
                 from zolta_pec.historico_anomalia hh,
                      zolta_pec.v_descricao_ponto_controle vp
                where hh.ponto_controle = vp.PONTO_CONTROLE(+)
                  and nvl(vp.ORDEM,0) < 7
                  and hh.id_registro_abate = r.id_registro_abate
                  and hh.resultado_classificacao in ('NR','NE')
                  and hh.banda = DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))
   AND LP.id_linha_producao = :id_linha_producao
   AND R.data_abate = :data_abate
   AND (((:filtrarProcedencia = 1) and
       (da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or
       (:filtrarProcedencia = 0))
   AND (((:FILTRARLOTE = 1) AND
       (L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR
       (:FILTRARLOTE = 0))
UNION ALL
/*BANDA B*/
SELECT 'B' banda,
       C.NUMERO_CAMARA ||' - '||C.descricao camara,
       DA.SIGLA classificacao_rastreabilidade,
       1 classificados,
       0 desclassificados,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,'B')),1,100) STATUS,
       SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, 'B'),0,40) ANOMALIAS
  FROM zolta_pec.tipificacao_gado T,
       zolta_pec.lote_abate L,
       zolta_pec.destino_abate DA,
       zolta_pec.ordem_compra_gado OC,
       zolta_mat.camara C,
       zolta_mat.endereco_almoxarifado E,
       zolta_pcp.linha_producao LP,
       zolta_pec.registro_abate R,
       ZOLTA_PEC.PARAMETROS PR,
       zolta_pec.dia D
 WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA
   AND R.id_tipificacao_b = T.id_tipificacao_gado
   AND R.id_lote_abate = L.id_lote_abate
   AND R.codigo_empresa = LP.codigo_empresa
   AND D.id_dia(+) = R.id_dia
   AND C.id_camara = E.id_camara
   /*FILTRO_ID_CAMARAS*/
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND R.id_endereco_almoxarifado_b = E.id_endereco_almoxarifado
   AND L.id_ordem_compra_gado = OC.id_ordem_compra_gado
   AND OC.id_linha_producao = LP.id_linha_producao
   AND NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE)) = DA.id_destino_abate
   AND NOT EXISTS (select 1
                     from zolta_pec.historico_anomalia hh,
                          zolta_pec.v_descricao_ponto_controle vp
                    where hh.ponto_controle = vp.PONTO_CONTROLE(+)
                      and nvl(vp.ORDEM,0) < 7
                      and hh.id_registro_abate = r.id_registro_abate
                      and hh.resultado_classificacao in ('NR','NE')
                      and hh.banda = 'B')
   AND LP.id_linha_producao = :id_linha_producao
   AND R.data_abate = :data_abate
   AND (((:filtrarProcedencia = 1) and
       (da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or
       (:filtrarProcedencia = 0))
   AND (((:FILTRARLOTE = 1) AND
       (L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR
       (:FILTRARLOTE = 0))
   AND NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1
UNION ALL
SELECT 'B' banda,
       C.NUMERO_CAMARA ||' - '||C.descricao camara,
       DA.SIGLA classificacao_rastreabilidade,
       0 classificados,
       1 desclassificados,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,'B')),1,100) STATUS,
       SUBSTR(ZOLTA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'CAM', 0, 0, 'B'),0,40) ANOMALIAS
  FROM zolta_pec.tipificacao_gado T,
       zolta_pec.lote_abate L,
       zolta_pec.destino_abate DA,
       zolta_pec.ordem_compra_gado OC,
       zolta_mat.camara C,
       zolta_mat.endereco_almoxarifado E,
       zolta_pcp.linha_producao LP,
       zolta_pec.registro_abate R,
       ZOLTA_PEC.PARAMETROS PR
 WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA
   AND R.id_tipificacao_b = T.id_tipificacao_gado
   AND R.id_lote_abate = L.id_lote_abate
   AND R.codigo_empresa = LP.codigo_empresa
   AND C.id_camara = E.id_camara
   /*FILTRO_ID_CAMARAS*/
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND R.id_endereco_almoxarifado_b = E.id_endereco_almoxarifado
   AND L.id_ordem_compra_gado = OC.id_ordem_compra_gado
   AND OC.id_linha_producao = LP.id_linha_producao
   AND NVL(R.PROCEDENCIA_CAMARA_B, NVL(R.PROCEDENCIA_CLASSFINAL_B, L.ID_DESTINO_ABATE)) = DA.id_destino_abate
   AND EXISTS (select 1
                 from zolta_pec.historico_anomalia hh,
                      zolta_pec.v_descricao_ponto_controle vp
                where hh.ponto_controle = vp.PONTO_CONTROLE(+)
                  and nvl(vp.ORDEM,0) < 7
                  and hh.id_registro_abate = r.id_registro_abate
                  and hh.resultado_classificacao in ('NR','NE')
                  and hh.banda = 'B')
   AND LP.id_linha_producao = :id_linha_producao
   AND R.data_abate = :data_abate
   AND (((:filtrarProcedencia = 1) and
       (da.sigla in (select caracter from zolta.clausula_in where chave = 3))) or
       (:filtrarProcedencia = 0))
   AND (((:FILTRARLOTE = 1) AND
       (L.SEQUENCIA IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 4))) OR
       (:FILTRARLOTE = 0))
   AND NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1
)
 GROUP BY camara,classificacao_rastreabilidade, status, anomalias
 ORDER BY camara,classificacao_rastreabilidade
