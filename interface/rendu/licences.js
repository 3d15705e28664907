// The legal-notices window, drawn in place of the grid: every component the application
// carries or links, with its licence text. The texts are long (WebKitGTK's alone is over
// 250 kB), so each stays folded until asked for, and the window drawn once is handed back as
// long as its notices and language are the same: an unfolded text keeps its place and its
// scroll from one render to the next.
import { langue, t } from '../i18n/i18n.js';
import { el } from './dom.js';

let dessine = null;

function notice({ composant, version, licence, texte }) {
  return el('li', {},
    el('details', { class: 'notice' },
      el('summary', {},
        el('span', { class: 'composant' }, composant),
        version ? el('span', { class: 'version' }, version) : null,
        el('span', { class: 'licence' }, licence)),
      // Focusable: a long text scrolls inside its box, and the keyboard must reach it.
      el('pre', { class: 'texte-licence', tabindex: '0' }, texte)));
}

// `ctx.notices`: null while the texts are being read, 'indisponible' when they could not be,
// else the list of {composant, version, licence, texte}.
export function rendreLicences(ctx) {
  const { notices } = ctx;
  if (dessine?.notices === notices && dessine.langue === langue()) return dessine.element;
  let corps;
  if (notices === null) corps = el('p', { class: 'aide', role: 'status' }, t('commun.chargement'));
  else if (!Array.isArray(notices)) corps = el('p', { class: 'aide' }, t('app.texteIndisponible'));
  else corps = el('ul', { class: 'notices' }, notices.map(notice));
  const element = el('section', { class: 'licences', 'aria-labelledby': 'licences-titre' },
    el('div', { class: 'entete-licences' },
      el('h2', { id: 'licences-titre' }, t('licences.titre')),
      el('button', { type: 'button', class: 'fermer', 'data-action': 'fermer-licences', title: t('commun.fermerEchap') },
        t('licences.fermer'))),
    el('h3', {}, t('licences.composants')),
    corps);
  dessine = { notices, langue: langue(), element };
  return element;
}
