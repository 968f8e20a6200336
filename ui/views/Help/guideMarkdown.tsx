// A guide text's Markdown as the page's elements, made once per text and
// kept: the first parse of a visit also runs the renderer's code for the
// first time, which held the click on "Help" for about 80 ms, so the section
// a visit opens with is made ahead while the page is idle. Raw HTML in the
// text stays plain text, and link and image addresses with a scheme outside
// http(s), irc(s), mailto and xmpp are emptied by the renderer's filter.

import {
  createContext,
  useContext,
  type AnchorHTMLAttributes,
  type ImgHTMLAttributes,
  type MouseEvent,
  type ReactElement,
} from 'react';
import Markdown, { defaultUrlTransform, type Components } from 'react-markdown';

/** Where an in-guide cross-reference leads; none: such a link is an ordinary one. */
export const GuideNavigation = createContext<((sectionId: string) => void) | undefined>(undefined);

type LinkProps = AnchorHTMLAttributes<HTMLAnchorElement> & { node?: unknown };
type ImageProps = ImgHTMLAttributes<HTMLImageElement> & { node?: unknown };

// An empty address would make the browser fetch the page itself as the image.
function GuideImage({ src, node: _node, ...rest }: ImageProps) {
  return src ? <img {...rest} src={src} /> : <img {...rest} />;
}

function GuideLink({ href, children, node: _node, ...rest }: LinkProps) {
  const onNavigate = useContext(GuideNavigation);
  if (onNavigate && href?.startsWith('#')) {
    const follow = (event: MouseEvent<HTMLAnchorElement>) => {
      event.preventDefault();
      onNavigate(href.slice(1));
    };
    return (
      <a {...rest} href={href} className="help-cross-reference" onClick={follow}>
        {children}
      </a>
    );
  }
  // A filtered address is empty: such a link keeps its text but goes nowhere.
  if (!href) return <a {...rest}>{children}</a>;
  return (
    <a {...rest} href={href} target="_blank" rel="noopener noreferrer">
      {children}
    </a>
  );
}

const COMPONENTS: Components = { a: GuideLink, img: GuideImage };

const made = new Map<string, ReactElement>();

/** The elements of a guide text; the same ones each time for the same text. */
export function guideMarkdown(text: string): ReactElement {
  let elements = made.get(text);
  if (!elements) {
    elements = Markdown({ children: text, components: COMPONENTS, urlTransform: defaultUrlTransform });
    made.set(text, elements);
  }
  return elements;
}
