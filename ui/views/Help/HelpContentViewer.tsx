// One guide section rendered from its Markdown, followed by its screenshots
// and, indented, its subsections. Raw HTML in the text stays plain text, and
// link and image addresses with a scheme outside http(s), irc(s), mailto and
// xmpp are emptied by the renderer's address filter.

import { useMemo, type AnchorHTMLAttributes, type ImgHTMLAttributes, type MouseEvent } from 'react';
import Markdown, { defaultUrlTransform, type Components } from 'react-markdown';

import type { HelpSection } from '../../help/helpModel';

export interface HelpContentViewerProps {
  section: HelpSection;
  onNavigate?: (sectionId: string) => void;
}

type LinkProps = AnchorHTMLAttributes<HTMLAnchorElement> & { node?: unknown };
type ImageProps = ImgHTMLAttributes<HTMLImageElement> & { node?: unknown };

// An empty address would make the browser fetch the page itself as the image.
function GuideImage({ src, node: _node, ...rest }: ImageProps) {
  return src ? <img {...rest} src={src} /> : <img {...rest} />;
}

function linkRenderer(onNavigate: ((sectionId: string) => void) | undefined): Components['a'] {
  return function GuideLink({ href, children, node: _node, ...rest }: LinkProps) {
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
  };
}

export function HelpContentViewer({ section, onNavigate }: HelpContentViewerProps) {
  const components = useMemo<Components>(() => ({ a: linkRenderer(onNavigate), img: GuideImage }), [onNavigate]);
  return (
    <div id={`help-section-${section.id}`} className="help-content-viewer">
      <div className="help-markdown">
        <Markdown urlTransform={defaultUrlTransform} components={components}>
          {section.content}
        </Markdown>
      </div>
      {section.screenshots.length > 0 && (
        <div className="help-screenshots">
          {section.screenshots.map((fileName, index) => (
            <img
              key={`${index}-${fileName}`}
              src={`/help/${fileName}`}
              alt={`Screenshot ${index + 1}`}
              className="help-screenshot"
            />
          ))}
        </div>
      )}
      {section.subsections.map((subsection) => (
        <div key={subsection.id} className="help-subsection">
          <HelpContentViewer section={subsection} onNavigate={onNavigate} />
        </div>
      ))}
    </div>
  );
}
