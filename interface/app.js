// The page's entry point: language, fixed texts, first contact with the host.
import { choisirLangue, langueSysteme, t } from './i18n/i18n.js';
import * as stockage from './stockage.js';

const ATTRIBUTS = [['data-t', null], ['data-t-title', 'title'], ['data-t-aria', 'aria-label'], ['data-t-placeholder', 'placeholder']];

function traduire(racine) {
  for (const [attribut, cible] of ATTRIBUTS) {
    for (const element of racine.querySelectorAll(`[${attribut}]`)) {
      const texte = t(element.getAttribute(attribut));
      if (cible) element.setAttribute(cible, texte); else element.textContent = texte;
    }
  }
  document.documentElement.lang = t('langue.code');
}

export const infos = { version: '…' };

function demarrer() {
  choisirLangue(langueSysteme(navigator.language));
  traduire(document);
  document.getElementById('message').textContent = t('app.accueil');
  stockage.version().then((v) => { infos.version = v; }, () => { infos.version = '?'; });
}

demarrer();
