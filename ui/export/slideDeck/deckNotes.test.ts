// Which notes pages of the writer are left out of a deck, with what mentions them.

import { describe, expect, it } from 'vitest';

import { leavesOut, withoutLeftOutNotes } from './deckNotes';

const page = (run: string) =>
  `<p:notes><p:cSld><p:spTree><p:sp><p:txBody><a:p>${run}</a:p></p:txBody></p:sp><p:sp><p:txBody><a:p><a:fld type="slidenum"><a:rPr lang="en-US"/><a:t>3</a:t></a:fld></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>`;
const EMPTY = page('<a:r><a:rPr lang="en-US" dirty="0"/><a:t></a:t></a:r>');
const NOTED = page('<a:r><a:rPr lang="en-US" dirty="0"/><a:t>Speak slowly</a:t></a:r>');

describe('notes pages', () => {
  it.each([
    ['an empty page, its slide number apart', EMPTY, true],
    ['a page with notes', NOTED, false],
  ])('%s: left out %s, with its relationships', (_, xml, left) => {
    const leftOut = new Set<string>();
    expect(leavesOut('ppt/notesSlides/notesSlide3.xml', xml, leftOut)).toBe(left);
    expect(leavesOut('ppt/notesSlides/_rels/notesSlide3.xml.rels', '<Relationships/>', leftOut)).toBe(left);
    expect(leavesOut('ppt/slides/slide3.xml', EMPTY, leftOut)).toBe(false);
  });

  it("takes a left-out page out of its slide's relationships and the content types, and nothing else", () => {
    const encoder = new TextEncoder();
    const parts = new Map([
      [
        '[Content_Types].xml',
        encoder.encode(
          '<Types><Override PartName="/ppt/notesSlides/notesSlide1.xml" ContentType="n"/><Override PartName="/ppt/notesSlides/notesSlide2.xml" ContentType="n"/><Override PartName="/ppt/slides/slide1.xml" ContentType="s"/></Types>',
        ),
      ],
      [
        'ppt/slides/_rels/slide1.xml.rels',
        encoder.encode(
          '<Relationships><Relationship Id="rId1" Type="l" Target="../slideLayouts/slideLayout1.xml"/><Relationship Id="rId2" Type="n" Target="../notesSlides/notesSlide1.xml"/></Relationships>',
        ),
      ],
      [
        'ppt/slides/_rels/slide2.xml.rels',
        encoder.encode(
          '<Relationships><Relationship Id="rId2" Type="n" Target="../notesSlides/notesSlide2.xml"/></Relationships>',
        ),
      ],
    ]);
    const texts = Object.fromEntries(
      [...withoutLeftOutNotes(parts, new Set(['notesSlide1.xml']))].map(([name, bytes]) => [
        name,
        new TextDecoder().decode(bytes),
      ]),
    );
    expect(texts).toEqual({
      '[Content_Types].xml':
        '<Types><Override PartName="/ppt/notesSlides/notesSlide2.xml" ContentType="n"/><Override PartName="/ppt/slides/slide1.xml" ContentType="s"/></Types>',
      'ppt/slides/_rels/slide1.xml.rels':
        '<Relationships><Relationship Id="rId1" Type="l" Target="../slideLayouts/slideLayout1.xml"/></Relationships>',
      'ppt/slides/_rels/slide2.xml.rels':
        '<Relationships><Relationship Id="rId2" Type="n" Target="../notesSlides/notesSlide2.xml"/></Relationships>',
    });
  });
});
