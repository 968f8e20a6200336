// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { HelpSection } from '../../help/helpModel';
import { guideMarkdown } from './guideMarkdown';
import { HelpContentViewer } from './HelpContentViewer';

afterEach(cleanup);

const section = (fields: Partial<HelpSection>): HelpSection => ({
  id: 'sample',
  title: 'Sample',
  order: 1,
  content: '# Sample',
  screenshots: [],
  keywords: [],
  subsections: [],
  ...fields,
});

describe('HelpContentViewer', () => {
  it('shows raw HTML as text, never as elements', () => {
    const { container } = render(
      <HelpContentViewer section={section({ content: 'Before <b>bold</b> after\n\n<script>alert(1)</script>' })} />,
    );
    expect(container.querySelector('b, script')).toBeNull();
    expect(container.querySelector('.help-markdown')?.textContent).toContain('<b>bold</b>');
  });

  it.each([
    ['https://kelvane.com/help', 'https://kelvane.com/help'],
    ['HTTP://example.org', 'HTTP://example.org'],
    ['mailto:support@kelvane.com', 'mailto:support@kelvane.com'],
    ['xmpp:someone@example.org', 'xmpp:someone@example.org'],
    ['ircs://irc.example.org/room', 'ircs://irc.example.org/room'],
    ['guide/page', 'guide/page'],
    ['javascript:alert(1)', null],
    ['data:text/html,hi', null],
    ['file:///etc/passwd', null],
    ['tel:123', null],
  ])('link to %s keeps address %s', (address, kept) => {
    render(<HelpContentViewer section={section({ content: `[the link](${address})` })} />);
    const link = screen.getByText('the link');
    expect(link.getAttribute('href')).toBe(kept);
    if (kept === null) {
      expect(link.getAttribute('target')).toBeNull();
    } else {
      expect(link.getAttribute('target')).toBe('_blank');
      expect(link.getAttribute('rel')).toBe('noopener noreferrer');
    }
  });

  it('filters image addresses the same way', () => {
    const { container } = render(
      <HelpContentViewer section={section({ content: '![ok](https://example.org/a.png) ![bad](javascript:x)' })} />,
    );
    const sources = [...container.querySelectorAll('.help-markdown img')].map((img) => img.getAttribute('src'));
    // The filtered address is empty, and an empty image address is left out altogether.
    expect(sources).toEqual(['https://example.org/a.png', null]);
  });

  it('turns a # link into a cross-reference when navigation is given', async () => {
    const onNavigate = vi.fn();
    render(<HelpContentViewer section={section({ content: 'See [security](#security).' })} onNavigate={onNavigate} />);
    const link = screen.getByText('security');
    expect(link.className).toBe('help-cross-reference');
    await userEvent.click(link);
    expect(onNavigate).toHaveBeenCalledWith('security');
  });

  // Guards against a text's elements, made once and kept, carrying the navigation of the first place shown.
  it('makes a text once, and its links follow the navigation of each place it is shown in', async () => {
    const text = 'Read [security](#security) first.';
    expect(guideMarkdown(text)).toBe(guideMarkdown(text));
    const onNavigate = vi.fn();
    render(
      <>
        <HelpContentViewer section={section({ id: 'plain', content: text })} />
        <HelpContentViewer section={section({ id: 'guided', content: text })} onNavigate={onNavigate} />
      </>,
    );
    const [plain, guided] = screen.getAllByText('security');
    expect([plain?.className, plain?.getAttribute('target')]).toEqual(['', '_blank']);
    expect(guided?.className).toBe('help-cross-reference');
    await userEvent.click(guided!);
    expect(onNavigate).toHaveBeenCalledWith('security');
  });

  it('shows screenshots under the text and nested subsections in order', () => {
    const { container } = render(
      <HelpContentViewer
        section={section({
          screenshots: ['one.png', 'two.png'],
          subsections: [
            section({ id: 'child-a', content: '## Child A' }),
            section({ id: 'child-b', content: '## Child B', subsections: [section({ id: 'grandchild' })] }),
          ],
        })}
      />,
    );
    const shots = screen.getAllByRole('img');
    expect(shots.map((img) => [img.getAttribute('alt'), img.getAttribute('src'), img.className])).toEqual([
      ['Screenshot 1', '/help/one.png', 'help-screenshot'],
      ['Screenshot 2', '/help/two.png', 'help-screenshot'],
    ]);
    const ids = [...container.querySelectorAll('[id^="help-section-"]')].map((el) => el.id);
    expect(ids).toEqual([
      'help-section-sample',
      'help-section-child-a',
      'help-section-child-b',
      'help-section-grandchild',
    ]);
    expect(container.querySelectorAll('.help-subsection')).toHaveLength(3);
  });
});
