// Which of the report's script faces may draw a character, best first. Han
// characters and the CJK punctuation are shared by Chinese, Japanese and
// Korean, whose faces draw some of them differently: a text with kana takes
// them from the Japanese face, one with Hangul from the Korean, any other
// from the Chinese.

export type ScriptFamily = 'chinese' | 'japanese' | 'korean' | 'devanagari' | 'thai';

const DEVANAGARI = /[\p{Script_Extensions=Devanagari}]/u;
const THAI = /\p{Script=Thai}/u;
const HANGUL = /\p{Script=Hangul}/u;
const KANA = /[\p{Script_Extensions=Hiragana}\p{Script_Extensions=Katakana}]/u;
const HAN = /[\p{Script_Extensions=Han}\u3000-\u303F\uFF00-\uFFEF]/u;

const ONLY_KANA: readonly ScriptFamily[] = ['japanese'];
const NONE: readonly ScriptFamily[] = [];

/** Whether any character of the text is drawn from a script face. */
export const SCRIPT_FACE_CHARACTER =
  /[\p{Script_Extensions=Devanagari}\p{Script=Thai}\p{Script=Hangul}\p{Script_Extensions=Hiragana}\p{Script_Extensions=Katakana}\p{Script_Extensions=Han}\u3000-\u303F\uFF00-\uFFEF]/u;

export const isScriptFaceCharacter = (character: string): boolean => SCRIPT_FACE_CHARACTER.test(character);

/** For a text, the families that may draw each of its characters, best first; none for other scripts. */
export function familyOrderFor(text: string): (character: string) => readonly ScriptFamily[] {
  const shared: readonly ScriptFamily[] = KANA.test(text)
    ? ['japanese', 'chinese', 'korean']
    : HANGUL.test(text)
      ? ['korean', 'chinese', 'japanese']
      : ['chinese', 'japanese', 'korean'];
  return (character) => {
    // Devanagari's dandas are shared with other Indic scripts: tested first.
    if (DEVANAGARI.test(character)) return ['devanagari'];
    if (THAI.test(character)) return ['thai'];
    if (HANGUL.test(character)) return ['korean'];
    if (KANA.test(character)) return HAN.test(character) ? shared : ONLY_KANA;
    if (HAN.test(character)) return shared;
    return NONE;
  };
}
