// The help page's body: the guide's sections with a search in the sidebar,
// the chosen section in the reading area.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { HelpContentService, type HelpContentServiceApi } from '../../help/HelpContentService';
import type { HelpContent, HelpSection } from '../../help/helpModel';
import { HelpContentViewer } from './HelpContentViewer';
import { HelpSearchBar } from './HelpSearchBar';
import { findSectionById, firstSection, listedSections } from './helpNavigation';

export interface HelpWindowProps {
  /** Where the guide comes from; the page's one guide service unless a test gives another. */
  service?: HelpContentServiceApi;
}

export function HelpWindow({ service = HelpContentService }: HelpWindowProps) {
  // A guide loaded before (by an earlier visit, or as the page's code loaded ahead) is drawn at once.
  const [content, setContent] = useState<HelpContent | null>(() => service.loaded());
  const [selectedSection, setSelectedSection] = useState<HelpSection | null>(() =>
    content ? (firstSection(content) ?? null) : null,
  );
  const [isLoading, setIsLoading] = useState(content === null);
  const [error, setError] = useState<string | null>(null);
  const [searchQuery, setSearchQuery] = useState('');
  const readingArea = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let shown = true;
    service
      .load()
      .then((loaded) => {
        if (!shown) return;
        setContent(loaded);
        setSelectedSection(firstSection(loaded) ?? null);
      })
      .catch((failure: unknown) => {
        if (!shown) return;
        setError(failure instanceof Error && failure.message ? failure.message : 'Failed to load help content');
      })
      .finally(() => {
        if (shown) setIsLoading(false);
      });
    return () => {
      shown = false;
    };
  }, [service]);

  const listed = useMemo(() => (content ? listedSections(content, searchQuery) : []), [content, searchQuery]);

  const navigateTo = useCallback(
    (sectionId: string) => {
      const target = content ? findSectionById(content.sections, sectionId) : undefined;
      if (!target) return;
      setSelectedSection(target);
      readingArea.current?.scrollTo({ top: 0, behavior: 'smooth' });
    },
    [content],
  );

  if (isLoading) return <div className="help-window help-state">Loading help content...</div>;
  if (error !== null) {
    return (
      <div className="help-window help-state">
        <h2 className="help-error-title">Error Loading Help</h2>
        <p className="help-error-message">{error}</p>
      </div>
    );
  }
  if (!content) return <div className="help-window help-state">No help content available.</div>;

  return (
    <div className="help-window">
      <aside className="help-sidebar">
        <h2 className="help-sidebar-title">User Guide</h2>
        <HelpSearchBar
          value={searchQuery}
          onChange={setSearchQuery}
          onClear={() => setSearchQuery('')}
          placeholder="Search help..."
        />
        <nav className="help-nav" aria-label="User guide sections">
          {listed.length === 0 ? (
            <p className="help-nav-empty">No sections match your search.</p>
          ) : (
            listed.map((section) => (
              <button
                key={section.id}
                type="button"
                className={section === selectedSection ? 'help-nav-item active' : 'help-nav-item'}
                aria-current={section === selectedSection ? 'true' : undefined}
                onClick={() => setSelectedSection(section)}
              >
                {section.title}
              </button>
            ))
          )}
        </nav>
      </aside>
      <div className="help-reading-area" ref={readingArea}>
        {selectedSection && <HelpContentViewer section={selectedSection} onNavigate={navigateTo} />}
      </div>
    </div>
  );
}
