select /*PRG#8425*/ *
  from (select l.id_linha_producao,
               l.codigo_empresa,
               l.descricao descricao,
               decode(l.codigo_empresa, ZOLTA.PKG_ZOLTA.Get_Empresa, 1, 2) campo_ordem
          from zolta_pcp.linha_producao l,
               zolta_fis.empresa e
         where l.codigo_empresa = e.codigo_empresa
           and l.Ativa=1
           and ZOLTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1
           and l.tipo_processo = 'M')
 order by campo_ordem, descricao
