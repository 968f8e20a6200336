// One guide section rendered from its Markdown, followed by its screenshots
// and, indented, its subsections.

import type { HelpSection } from '../../help/helpModel';
import { guideMarkdown, GuideNavigation } from './guideMarkdown';

export interface HelpContentViewerProps {
  section: HelpSection;
  onNavigate?: (sectionId: string) => void;
}

export function HelpContentViewer({ section, onNavigate }: HelpContentViewerProps) {
  return (
    <div id={`help-section-${section.id}`} className="help-content-viewer">
      <GuideNavigation.Provider value={onNavigate}>
        <div className="help-markdown">{guideMarkdown(section.content)}</div>
      </GuideNavigation.Provider>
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
