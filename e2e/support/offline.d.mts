export declare const OFFLINE_ENV: Record<string, string>;
