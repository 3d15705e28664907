// The one way pages are built. Text always goes in as text and styles property by property,
// so nothing here ever asks the browser to parse markup or an inline style attribute: the
// pages run under a policy that refuses both.
import { t } from '../i18n/i18n.js';

function ajouterEnfants(parent, enfants) {
  for (let i = 0; i < enfants.length; i++) {
    const enfant = enfants[i];
    if (enfant === null || enfant === undefined || enfant === false || enfant === true) continue;
    if (Array.isArray(enfant)) ajouterEnfants(parent, enfant);
    else if (typeof enfant === 'object' && typeof enfant.nodeType === 'number') parent.appendChild(enfant);
    else parent.appendChild(document.createTextNode(String(enfant)));
  }
}

// The elements given a listener here: a render that keeps nodes from the previous one never
// keeps these, whose listeners belong to the render that drew them.
export const avecEcouteurs = new WeakSet();

// Called for every node of every render: the attributes are walked in place, without the
// copies that Object.entries would make.
export function el(balise, attributs = {}, ...enfants) {
  const element = document.createElement(balise);
  for (const nom in attributs) {
    const valeur = attributs[nom];
    if (valeur === null || valeur === undefined || valeur === false) continue;
    if (nom === 'class') element.className = valeur;
    else if (nom === 'texte') element.textContent = String(valeur);
    else if (nom === 'style') {
      const style = element.style;
      for (const propriete in valeur) {
        const v = valeur[propriete];
        if (v !== null && v !== undefined && v !== false) style.setProperty(propriete, String(v));
      }
    } else if (nom.startsWith('on') && typeof valeur === 'function') {
      element.addEventListener(nom.slice(2).toLowerCase(), valeur);
      avecEcouteurs.add(element);
    }
    else element.setAttribute(nom, valeur === true ? '' : String(valeur));
  }
  if (enfants.length > 0) ajouterEnfants(element, enfants);
  return element;
}

// A property of a node already on the page set only when it changes: the same value written
// again is still a change to style and lay out (and, for the document's title, one for the host).
export function poser(cible, propriete, valeur) {
  if (cible[propriete] !== valeur) cible[propriete] = valeur;
}

// classes('case', indispo && 'indispo', '') → "case indispo"
export function classes(...noms) {
  return noms.filter((nom) => typeof nom === 'string' && nom !== '').join(' ');
}

// A button that never submits anything.
export const bouton = (attributs, ...enfants) => el('button', { type: 'button', ...attributs }, ...enfants);

// A colour dot beside a name, for the eye only.
export const point = (couleur) => el('span', { class: 'point', 'aria-hidden': 'true', style: { background: couleur } });

// A value edited in place: a button that names it (`data-editer`) and says a click edits it,
// then, while it is being edited, the field that `saisie()` draws. The settings and the task
// card both draw their values this way.
export function valeurEnPlace(enEdition, nom, contenu, { vide = false, classe = null, libelle = null, saisie }) {
  if (enEdition === nom) return saisie();
  return el('button', {
    type: 'button', 'data-editer': nom, title: t('pan.cliquerModifier'), class: classes(classe, vide && 'vide'), 'aria-label': libelle,
  }, contenu);
}

// A date field: a text field holding `texte`, the date day first (`dateEnSaisie`, "08/12/2026"),
// read back by the controller through `dateSaisie`. Not the browser's date input, whose order
// of day and month follows the system's locale, not the language of the interface.
export function champDate({ class: classe = null, ...attributs }, texte) {
  return el('input', {
    type: 'text', class: classes('saisie-date', classe), value: texte, maxlength: '10', size: '10',
    autocomplete: 'off', spellcheck: 'false', placeholder: t('date.modeleSaisie'), ...attributs,
  });
}
