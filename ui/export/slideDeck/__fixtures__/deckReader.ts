// Reads a written deck back from its Office Open XML parts, for the deck's tests.

import { strFromU8, unzipSync } from 'fflate';

export interface SlideText {
  /** The slide's title box, or "" for a slide without one. */
  title: string;
  /** Each table row's cell texts. */
  rows: string[][];
  /** Every text run of the slide in order. */
  texts: string[];
  hasChart: boolean;
}

const decode = (text: string): string =>
  text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&');

function runsOf(xml: string): string[] {
  return [...xml.matchAll(/<a:t>([^<]*)<\/a:t>/g)].map((m) => decode(m[1] ?? ''));
}

export function readDeck(bytes: Uint8Array): { slides: SlideText[]; files: Record<string, string> } {
  const entries = unzipSync(bytes);
  const files: Record<string, string> = {};
  for (const [name, data] of Object.entries(entries))
    if (name.endsWith('.xml') || name.endsWith('.rels')) files[name] = strFromU8(data);
  const slideNames = Object.keys(files)
    .filter((name) => /^ppt\/slides\/slide\d+\.xml$/.test(name))
    .sort((a, b) => Number(/(\d+)\.xml$/.exec(a)?.[1]) - Number(/(\d+)\.xml$/.exec(b)?.[1]));
  const slides = slideNames.map((name) => {
    const xml = files[name] ?? '';
    const rels = files[name.replace('slides/', 'slides/_rels/').replace('.xml', '.xml.rels')] ?? '';
    const beforeTable = xml.split('<a:tbl>')[0] ?? '';
    const shapes = [...beforeTable.matchAll(/<p:sp>[\s\S]*?<\/p:sp>/g)].map((m) => runsOf(m[0]).join(''));
    const rows = [...xml.matchAll(/<a:tr [^>]*>([\s\S]*?)<\/a:tr>/g)].map((row) =>
      [...(row[1] ?? '').matchAll(/<a:tc(?: [^>]*)?>([\s\S]*?)<\/a:tc>/g)].map((c) => runsOf(c[1] ?? '').join('')),
    );
    return { title: shapes[0] ?? '', rows, texts: runsOf(xml), hasChart: rels.includes('/chart') };
  });
  return { slides, files };
}

/** The texts of each paragraph of a part of a slide (such as one table cell), in order. */
export function paragraphTexts(xml: string): string[] {
  return [...xml.matchAll(/<a:p>([\s\S]*?)<\/a:p>/g)].map((paragraph) => runsOf(paragraph[1] ?? '').join(''));
}

/** The names of the direct children of every <a:p> in the part, in order. */
export function paragraphChildren(xml: string): string[][] {
  const paragraphs: string[][] = [];
  const open: Array<{ name: string; children: string[] }> = [];
  for (const tag of xml.matchAll(/<(\/?)([\w:]+)[^>]*?(\/?)>/g)) {
    const [, closing, name = '', selfClosing] = tag;
    if (closing) {
      const element = open.pop();
      if (element?.name === 'a:p') paragraphs.push(element.children);
      continue;
    }
    open.at(-1)?.children.push(name);
    if (selfClosing) {
      if (name === 'a:p') paragraphs.push([]);
    } else {
      open.push({ name, children: [] });
    }
  }
  return paragraphs;
}
