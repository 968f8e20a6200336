// What the root view shows before any lock screen: the splash while the
// start-up sequence runs, and the error screen when it failed.

import { useEffect, useState } from 'react';

import {
  DATABASE_FILE,
  dataFolder,
  databaseFailureOf,
  moveDatabaseAside,
  type DatabaseFailure,
} from '../../services/database';
import { logger } from '../../shared/logger';
import { reloadPage } from '../../views/Lock/reloadPage';
import { failureText } from './startupSequence';
import './startup.css';

export function SplashScreen() {
  return (
    <div className="startup-splash">
      <h1 className="startup-splash-title">Ridgeward</h1>
      <p className="startup-splash-text">Loading...</p>
    </div>
  );
}

interface InitErrorScreenProps {
  message: string;
  /** The database file could not be opened or brought up to date. */
  databaseFailed?: boolean;
}

export function InitErrorScreen({ message, databaseFailed = false }: InitErrorScreenProps) {
  return (
    <div className="startup-error-page">
      <div className="startup-error-box" role="alert">
        <h2 className="startup-error-title">Initialization Error</h2>
        <pre className="startup-error-text">{message}</pre>
        {databaseFailed && <DatabaseFileHelp failure={databaseFailureOf(message)} />}
      </div>
    </div>
  );
}

/** What to do when the file is sound but cannot be used just now; nothing is moved. */
const PASSING_FAILURE_ADVICE: Partial<Record<DatabaseFailure, string>> = {
  locked:
    'Another program holds the database file open (an SQLite browser or a sync tool, for example), so Ridgeward cannot use it. Close that program, then try again.',
  'disk-full': 'The disk that holds the database is full. Free some space on it, then try again.',
  unreadable: 'The database file could not be read just now. Try again in a moment.',
};

/**
 * Where the file is, and the way on: a folder that may not be written is
 * named, for the user to make writable; a lock that another program holds,
 * a full disk or a failed read pass, so they are retried; only a damaged file
 * can be moved aside, after which the start-up runs again on a new file (set
 * up anew, or restore a backup) and the old one stays beside it as it was.
 */
function DatabaseFileHelp({ failure }: { failure: DatabaseFailure }) {
  const [folder, setFolder] = useState<string | null>(null);
  const [moving, setMoving] = useState(false);
  const [moveError, setMoveError] = useState<string | null>(null);

  useEffect(() => {
    dataFolder().then(setFolder, (failure: unknown) =>
      logger.error('[App] Could not resolve the data folder:', failure),
    );
  }, []);

  if (folder === null) return null;
  const file = `${folder}/${DATABASE_FILE}`;

  const moveAside = async () => {
    setMoving(true);
    setMoveError(null);
    try {
      const aside = await moveDatabaseAside();
      logger.log(`[App] Damaged database moved to ${aside}`);
      reloadPage();
    } catch (failure) {
      logger.error('[App] Could not move the damaged database aside:', failure);
      setMoveError(`The file could not be moved aside: ${failureText(failure)}`);
      setMoving(false);
    }
  };

  const passing = PASSING_FAILURE_ADVICE[failure];
  return (
    <div className="startup-error-help">
      <p className="startup-error-file">
        Database file: <code>{file}</code>
      </p>
      {failure === 'write-refused' && (
        <p className="startup-error-advice">
          Ridgeward may not write in its data folder. Make this folder (and the file {DATABASE_FILE} in it) writable,
          then start Ridgeward again: <code>{folder}</code>
        </p>
      )}
      {passing !== undefined && (
        <>
          <p className="startup-error-advice">{passing}</p>
          <button type="button" className="btn btn-primary startup-error-action" onClick={reloadPage}>
            Try Again
          </button>
        </>
      )}
      {failure === 'damaged' && (
        <>
          <button
            type="button"
            className="btn btn-primary startup-error-action"
            onClick={() => void moveAside()}
            disabled={moving}
          >
            {moving ? 'Moving...' : 'Move the damaged file aside and start again'}
          </button>
          {moveError !== null && <p className="startup-error-move-failed">{moveError}</p>}
        </>
      )}
    </div>
  );
}
